#pragma once
// What a browser page may ask the running game (the web build's browser tests call these through
// Module.ccall): where a named UI rectangle's point is on the screen, and the run's report.
// Natively there is no page, and nothing is offered.
namespace rc {

class Game;

// The game the page's questions go to, from its first windowed frame.
void offer_to_page(Game& game);

}  // namespace rc
