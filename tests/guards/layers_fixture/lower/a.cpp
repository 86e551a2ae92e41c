#include "lower/a.hpp"

#include "upper/b.hpp"
