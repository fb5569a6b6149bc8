// The conventions every game node relies on: the hit-rectangle test, landing on a lane, the
// velocity/acceleration step, random draws, tinting, the two keys the game reads, sounds and
// music by name, the per-frame update every behaving node schedules and the state machines'
// step.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Types.h"

namespace brindle {
class Node;
}

namespace romp {

// Strict on all four sides: rectangles that merely touch do not overlap.
bool overlaps(const brindle::Rect& a, const brindle::Rect& b);
bool overlaps(const brindle::Node& a, const brindle::Node& b);

// Puts node's bottom edge on lane's top edge; x is left alone.
void landOn(brindle::Node& node, const brindle::Node& lane);

// One motion step: velocity += acceleration * dt, then position += velocity * dt.
void moveStep(brindle::Node& node, brindle::Vec2& velocity, const brindle::Vec2& acceleration);

// A uniform integer in [low, high], both ends included, and a real in [0, 1), both from the
// engine's random source.
int randomInt(int low, int high);
float randomReal();

// color with its alpha byte replaced by alpha; marks the node's colour dirty.
void setColor(brindle::Node& node, uint32_t color, int alpha = 255);
void setAlpha(brindle::Node& node, int alpha);

// Whether the key went down during this frame (holding it does not repeat), on the keyboard
// or on the first controller: A is Space, X is Z, B is Escape, the d-pad the arrows.
bool keyPressed(uint8_t code);
bool spacePressed();
bool zPressed();

// Rewinds the effect and plays it once; a second play restarts it.
void playEffect(const std::string& name);
// Starts a looping background tune.
void playMusic(const std::string& name);

// Schedules node's own update every 1/60 s from now.
void scheduleUpdate(brindle::Node& node);

// One frame of a state machine: the state returns itself to stay, or a new state object that
// takes its place (the old one is destroyed).
template <class State>
void stepState(std::unique_ptr<State>& state) {
    if (State* next = state->execute(); next != state.get()) state.reset(next);
}

// The child of node's parent with that name (a lane, the player, the counter), or null.
brindle::Node* sibling(const brindle::Node& node, const char* name);

}  // namespace romp
