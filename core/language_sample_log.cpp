/*
 * Translates the sample afresh on each update instead of keeping the result.
 */
#include "core/language_sample_log.hpp"

#include "localization/game_language.hpp"

namespace rc {

void Test::describe(Schema<Test>&) {}

void Test::update() { engine().log().info(GameLanguage::translate("Some word.")); }

}  // namespace rc
