# The fuzz targets and the sources each reads: rc_fuzz_target(name SOURCES … LIBS …) is defined by
# the includer (tests/fuzz/CMakeLists.txt builds them for libFuzzer, tests/CMakeLists.txt as
# replays of their corpus in every test build).
set(rc_prefs_sources platform/prefs/pref_store.cpp platform/prefs/pref_file_open.cpp platform/prefs/pref_file_maker.cpp
                     platform/prefs/save_damage.cpp platform/prefs/saved_file.cpp
                     platform/prefs/sqlite_memory.cpp
                     platform/engine/block_pool.cpp platform/system/log.cpp)
set(rc_text_sources online/player_list.cpp platform/system/printable.cpp platform/system/utf8.cpp)
rc_fuzz_target(fuzz_player_list SOURCES ${rc_text_sources} LIBS ICU::uc)
rc_fuzz_target(fuzz_nickname_reply SOURCES ${rc_text_sources} LIBS ICU::uc)
rc_fuzz_target(fuzz_house_ads SOURCES ads/quorel_ads_data.cpp LIBS nlohmann_json::nlohmann_json)
rc_fuzz_target(fuzz_player_record SOURCES core/quorel_game_data.cpp ${rc_prefs_sources}
               LIBS nlohmann_json::nlohmann_json SQLite::SQLite3 Threads::Threads)
rc_fuzz_target(fuzz_scramble SOURCES economy/scramble_codec.cpp)
rc_fuzz_target(fuzz_collected_coins SOURCES ${rc_prefs_sources} LIBS SQLite::SQLite3 Threads::Threads)
rc_fuzz_target(fuzz_content SOURCES platform/content/content_json.cpp LIBS nlohmann_json::nlohmann_json)
rc_fuzz_target(fuzz_input_script SOURCES app/input_script.cpp)
rc_fuzz_target(fuzz_server_form SOURCES server/form_decoding.cpp)
