#pragma once

#include "lower/a.hpp"
