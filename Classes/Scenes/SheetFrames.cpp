/*
 * Holds a fixed table that pairs each sheet's plist name with the frame names the screens ask for.
 * The names are plain text repeated from the screens' own code, so the compiler cannot notice a
 * mismatch: a frame renamed or added in a screen, such as those in SelectScene, has to be changed
 * here too.
 */
#include "Scenes/SheetFrames.h"

const std::vector<SheetFrames>& sheetFrames() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and later calls copy nothing. The string literals it points to live as long as the
    // program does.
    static const std::vector<SheetFrames> sheets = {
        {"main_gameimage.plist",
         {"main_bg_1.png",      "main_bg_2.png",         "main_bg_3.png",      "main_player.png",
          "main_enemy_1.png",   "main_enemy_2.png",      "main_enemy_3.png",   "main_enemy_4.png",
          "main_enemy_5.png",   "main_circle_frame.png", "main_stage.png",     "main_move.png",
          "main_btn_hints.png", "main_btn_reset.png",    "main_btn_pause.png", "result_clear.png",
          "pause_bg.png",       "pause_btn_title.png",   "pause_btn_game.png", "hints_fream.png",
          "hints_text.png",     "hints_btn_1.png",       "hints_btn_2.png",    "hints_count_frame.png",
          "hints_timeup.png"}},
        {"ending_gameimage.plist",
         {"ending_bg.png", "ending_title.png", "ending_nextstage.png", "ending_frame.png",
          "ending_move.png"}},
        {"title_gameimage.plist",
         {"title_bg.png",           "title_ground_1.png",     "title_ground_2.png",
          "title_car_1.png",        "title_car_2.png",        "title_car_3.png",
          "title_car_5.png",        "title_car_6.png",        "title_car_small.png",
          "title_title_back_1.png", "title_title_back_2.png", "title_title_back_3.png",
          "title_title_back_4.png", "title_title.png",        "title_car_small_smork.png",
          "title_btn_start.png",    "title_icon_sound.png",   "title_icon_ranking.png",
          "title_icon_review.png",  "title_icon_twitter.png"}},
        {"select_gameimage.plist",
         {"select_bg.png", "select_stageselect.png", "select_stage_btn_1.png", "select_stage_btn_2.png",
          "select_stage_btn_lock.png", "select_stage_arrow_1.png", "select_stage_arrow_2.png",
          "select_ground.png", "select_ground_car_1.png", "select_ground_car_2.png", "select_icon_home.png"}},
        {"help_gameimage.plist", {"help_help.png", "help_taptostart.png"}},
    };
    return sheets;
}
