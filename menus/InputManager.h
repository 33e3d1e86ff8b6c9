#pragma once
// Turns the pointer (the mouse or a touch) into presses of on-screen buttons. Every frame it
// probes the scene under the pointer; a press on an object tagged "Button" grows it a little, and
// a release with the pointer still on a collider hands the button's name to GUIManager, which
// performs the action. Dragging off onto empty space cancels the press; dragging onto another
// button does not, and the release fires the button first pressed.
//
// The mouse path also keeps the controller's selection indexes on what the pointer hovers, so a
// later confirm acts on what the mouse last pointed at; it does so in the frames in which the
// mouse moves or its button goes down or up, so a mouse left at rest does not pin the selection.
// The touch path does the same for what a finger presses or slides onto, so buttons that act only
// on their selection (the end screen's back) work by touch too.
//
// Which path runs: the touch path whenever `useTouch` is set, and otherwise in every frame with a
// finger on the screen and the mouse button up; the mouse path in all other frames. The engine
// does not report touches as mouse presses, so one scene serves a mouse, a touch screen, or both.
//
// Scene contract: one object; `guiManager` names the GUIManager. Buttons are objects tagged
// "Button" with a trigger volume, told apart by their names alone.
#include <glm/glm.hpp>

#include <cstdint>

#include "engine/Object.h"
#include "menus/GUIManager.h"

class InputManager : public kel::Script<InputManager> {
 public:
  // A pointer is down (press to release, whether or not it caught a button). The controller's
  // confirm waits while it is set.
  static inline bool mouseDown = false;
  static void ResetStatics();

  kel::Ref<GUIManager> guiManager;
  bool useTouch = false;
  uint32_t mask = 0xFFFFFFFFu;  // layers the probe sees

  kel::ObjectRef hit;           // what the last probe found, or none
  glm::vec3 inputPos{0.0f};     // the pointer in world coordinates, z 0
  glm::vec3 tempPos{0.0f};      // the scale last given to the held button
  glm::vec3 tempPosOrig{0.0f};  // the held button's scale when it was pressed
  kel::ObjectRef button;        // the button held down, or none
  bool buttonMovedOff = false;  // the pointer left the held button: its release does nothing

  void Update() override;

  void GetClicks();
  void GetTouches();
  // Press handling for the object the probe hit.
  void ButtonPressed(kel::Object& pressed);
  // Release handling for the held button.
  void ButtonReleased();

 private:
  // Converts a screen point to inputPos and probes there; false without a camera.
  bool Probe(glm::vec2 screen);
  // The hover table: the selection indexes follow the object under the pointer.
  void Hover();
};
