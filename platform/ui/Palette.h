#pragma once
// The colours of the game's screens, shared by every builder so that windows, buttons and
// texts match from the loading scene to the reward windows. Screen code names a colour here
// and never types one; a new look gets a name here first.
//
// Sections: plain colours · shades behind windows · cards · buttons · texts · menu pieces ·
// outfit windows and shop · gifts · coins, upgrades and rewards · battle screens · ads ·
// the developer's pieces · the stand-in ad network's own screens · the developer console ·
// the engine's demo scene.

#include "platform/render/Color.h"

namespace bl::palette {

inline constexpr Color c_white{1, 1, 1, 1};
inline constexpr Color c_black{0, 0, 0, 1};
inline constexpr Color c_clear{0, 0, 0, 0};
// The sea behind the loading screen, the menu and the battle.
inline constexpr Color c_sea{0.16f, 0.55f, 0.78f, 1};

// The dimmed screen behind a window.
inline constexpr Color c_shade{0, 0, 0, 0.55f};
// Over a paused battle, a little lighter, so the battle still reads.
inline constexpr Color c_pause_shade{0, 0, 0, 0.5f};
// Behind the gift windows and the menu's fade before a scene change.
inline constexpr Color c_deep_shade{0, 0, 0, 0.6f};
// Behind the terms on the first start.
inline constexpr Color c_terms_shade{0.05f, 0.07f, 0.15f, 0.7f};
// Behind the outfit windows: a night blue.
inline constexpr Color c_outfit_shade{0.02f, 0.05f, 0.12f, 0.72f};

// The light card of the menu's windows and settings.
inline constexpr Color c_light_card{1, 0.98f, 0.94f, 0.95f};
// The same card, opaque: the terms, the rating window, the recap and an owned shop cell.
inline constexpr Color c_paper{1, 0.98f, 0.94f, 1};
// The dark card of the reward, gift and end-of-stage windows.
inline constexpr Color c_dark_card{0.16f, 0.20f, 0.34f, 1};

// Go: play, take, retry, owned.
inline constexpr Color c_green{0.18f, 0.8f, 0.44f, 1};
// A rewarded video.
inline constexpr Color c_orange{0.95f, 0.60f, 0.15f, 1};
// Back to the menu.
inline constexpr Color c_blue{0.25f, 0.55f, 0.95f, 1};
// Closing and what cannot be undone: reset, the shop's close.
inline constexpr Color c_danger{0.93f, 0.42f, 0.38f, 1};
// A switch that is off, a plain developer's button.
inline constexpr Color c_plain{0.55f, 0.58f, 0.66f, 1};
// A tab not shown, a pop-up's "No, thanks".
inline constexpr Color c_idle{0.62f, 0.66f, 0.74f, 1};
// A light link button (the privacy policy) and its words.
inline constexpr Color c_link_button{0.88f, 0.9f, 0.96f, 1};
inline constexpr Color c_link{0.2f, 0.35f, 0.75f, 1};
// White buttons over the battle (speed, pause) and the outfit arrows' captions.
inline constexpr Color c_frosted{1, 1, 1, 0.9f};
// The outfit arrows and the recap button.
inline constexpr Color c_pale_button{1, 1, 1, 0.92f};

// Text on light cards.
inline constexpr Color c_ink{0.11f, 0.12f, 0.23f, 1};
// Secondary text on dark cards.
inline constexpr Color c_soft_text{0.85f, 0.88f, 0.95f, 1};
// Small white words on the sea: the version, the loading line.
inline constexpr Color c_faint_text{1, 1, 1, 0.8f};
// Titles of good news.
inline constexpr Color c_gold{1.0f, 0.82f, 0.22f, 1};
// The outline of big numbers and titles.
inline constexpr Color c_outline{0, 0, 0, 0.35f};
// The outline of the game's name on the sea.
inline constexpr Color c_title_outline{0.07f, 0.2f, 0.4f, 1};

// The loading screen's ball and its bar's track.
inline constexpr Color c_loading_ball{0.98f, 0.8f, 0.25f, 1};
inline constexpr Color c_loading_track{1, 1, 1, 0.35f};
// The pill behind the gift track's numbers and the income tag on the play button.
inline constexpr Color c_pill{0.10f, 0.17f, 0.30f, 0.85f};
inline constexpr Color c_income_tag{0.10f, 0.17f, 0.30f, 0.92f};
// The developer's ad readiness dots: red until an ad is loaded, then green.
inline constexpr Color c_not_ready{1, 0, 0, 1};
inline constexpr Color c_ready{0, 1, 0, 1};

// The glow behind the menu's ball and behind a new outfit.
inline constexpr Color c_ball_halo{1, 1, 1, 0.16f};
inline constexpr Color c_new_skin_halo{0.55f, 0.8f, 1, 0.35f};
// The arrows' marks.
inline constexpr Color c_arrow_ink{0.16f, 0.4f, 0.7f, 1};
// The button that opens the outfit shop.
inline constexpr Color c_shop_button{0.55f, 0.36f, 0.85f, 1};
// Behind the shop's cells.
inline constexpr Color c_shop_page{0.9f, 0.91f, 0.95f, 1};
// A shop cell still for sale, the ball in it and the words of an owned one.
inline constexpr Color c_for_sale{0.80f, 0.86f, 0.95f, 1};
inline constexpr Color c_shop_ball{0.93f, 0.94f, 0.97f, 1};
inline constexpr Color c_owned_text{0.45f, 0.47f, 0.55f, 1};
// A coin price tag.
inline constexpr Color c_coin{1.0f, 0.86f, 0.35f, 1};
// The skin pack's line and the chips that show what it holds.
inline constexpr Color c_pack_text{0.35f, 0.37f, 0.48f, 1};
inline constexpr Color c_pack_chip{0.86f, 0.9f, 0.97f, 1};

// The gift track: its marks and the gift box with its lid and knot.
inline constexpr Color c_gift_mark{1, 1, 1, 0.28f};
inline constexpr Color c_gift_box{0.90f, 0.25f, 0.35f, 1};
inline constexpr Color c_gift_lid{0.98f, 0.36f, 0.45f, 1};
inline constexpr Color c_gift_knot{1.0f, 0.92f, 0.45f, 1};

// The rating window: its words, its two buttons and the "not now" link.
inline constexpr Color c_rate_ink{0.12f, 0.14f, 0.22f, 1};
inline constexpr Color c_rate_store{0.3f, 0.7f, 0.3f, 1};
inline constexpr Color c_rate_stars{0.95f, 0.75f, 0.2f, 1};
inline constexpr Color c_rate_later{0.35f, 0.38f, 0.5f, 1};

// The coin balance's pill and the coin drawn on it.
inline constexpr Color c_coin_pill{0.10f, 0.12f, 0.20f, 0.75f};
inline constexpr Color c_coin_icon{1.0f, 0.80f, 0.15f, 1};
// An upgrade bought with coins, and the dark tag of its price.
inline constexpr Color c_buy{0.30f, 0.75f, 0.35f, 1};
inline constexpr Color c_price_tag{0, 0, 0, 0.22f};
// The win window: its title and outline, the bonus button while no video is ready, the
// multiplier badge and the line that says a bonus without a video pays nothing.
inline constexpr Color c_reward_gold{1.0f, 0.85f, 0.25f, 1};
inline constexpr Color c_reward_outline{0, 0, 0, 0.4f};
inline constexpr Color c_video_waiting{0.55f, 0.55f, 0.6f, 0.75f};
inline constexpr Color c_multiplier_badge{0.85f, 0.20f, 0.25f, 1};
inline constexpr Color c_no_video_text{1.0f, 0.75f, 0.7f, 1};

// The battle's progress frame.
inline constexpr Color c_progress_frame{1, 1, 1, 0.85f};
// The title of a lost stage.
inline constexpr Color c_defeat{1.0f, 0.45f, 0.42f, 1};
// The recap: a team without an outfit and the strips behind the charts.
inline constexpr Color c_neutral_team{0.73f, 0.73f, 0.73f, 1};
inline constexpr Color c_chart_strip{0, 0, 0, 0.06f};

// The screen while a video loads and the words of its close button.
inline constexpr Color c_ad_loading_shade{0, 0, 0, 0.7f};
inline constexpr Color c_ad_close_ink{0.1f, 0.1f, 0.15f, 1};

// The developer's ad button.
inline constexpr Color c_developer_button{0.2f, 0.2f, 0.25f, 0.8f};

// The stand-in ad network's video, drawn in the network's own look rather than the game's (as
// a real network's would be): a night screen, a blue video with four blobs, a yellow bar.
inline constexpr Color c_ad_screen{0.05f, 0.06f, 0.12f, 0.97f};
inline constexpr Color c_ad_video{0.18f, 0.45f, 0.85f, 1};
inline constexpr Color c_ad_blob_coral{1.0f, 0.45f, 0.35f, 1};
inline constexpr Color c_ad_blob_yellow{1.0f, 0.85f, 0.3f, 1};
inline constexpr Color c_ad_blob_green{0.45f, 0.9f, 0.5f, 1};
inline constexpr Color c_ad_blob_white{0.95f, 0.95f, 1, 1};
inline constexpr Color c_ad_pupil{0.1f, 0.1f, 0.15f, 1};
inline constexpr Color c_ad_network_name{0.9f, 0.95f, 1, 1};
inline constexpr Color c_ad_progress_track{1, 1, 1, 0.2f};
inline constexpr Color c_ad_progress{1.0f, 0.85f, 0.3f, 1};
inline constexpr Color c_ad_close{1, 1, 1, 0.9f};
inline constexpr Color c_ad_close_label{0.1f, 0.1f, 0.15f, 1};
// The network's mediation debugger: a white sheet, dark lines, a blue close button.
inline constexpr Color c_ad_debugger_sheet{0.97f, 0.97f, 0.99f, 1};
inline constexpr Color c_ad_debugger_text{0.15f, 0.15f, 0.2f, 1};
inline constexpr Color c_ad_debugger_close{0.2f, 0.45f, 0.9f, 1};

// The developer console: a dark strip, the last answer in pale green, the typed line in white.
inline constexpr Color c_console_strip{0.05f, 0.05f, 0.08f, 0.9f};
inline constexpr Color c_console_answer{0.8f, 0.9f, 0.8f, 1};

// The engine's demo scene (--demo): its sea, island, two teams of balls, sound button, title
// outline and blinking marker.
inline constexpr Color c_demo_sea{0.16f, 0.42f, 0.62f, 1};
inline constexpr Color c_demo_island{0.55f, 0.78f, 0.42f, 1};
inline constexpr Color c_demo_team_blue{0.0f, 0.45f, 0.7f, 1};
inline constexpr Color c_demo_team_orange{0.84f, 0.37f, 0.0f, 1};
inline constexpr Color c_demo_button{0.98f, 0.76f, 0.2f, 1};
inline constexpr Color c_demo_button_label{0.2f, 0.15f, 0.1f, 1};
inline constexpr Color c_demo_title_outline{0, 0, 0, 0.6f};
inline constexpr Color c_demo_marker{1, 0.85f, 0.2f, 1};

}  // namespace bl::palette
