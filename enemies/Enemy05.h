#pragma once
// The burst spawner: not an enemy body itself. It moves to a random point a quarter of the screen
// beyond one edge and releases a short burst of enemies from there, one a second, then goes.
//
// The template it expects:
//   root                   this behaviour; nothing to see or touch (it waits off screen). The
//                          round copies it like any enemy of its list.
//   enemy5a                a separate enemy template, released as it is: each copy carries its
//                          own behaviour and the tag "Enemy05" on its trigger object, so the
//                          planet's contact code treats it as an enemy.
// It needs the scene's main camera to find the screen's edges; without one it releases from
// where it was made.
#include "engine/Object.h"

class Enemy05 : public kel::Script<Enemy05> {
 public:
  kel::ObjectRef enemy5a;        // template: the enemy that is released
  kel::ObjectRef spawnLocation;  // where releases come from; the spawner's own object
  float spawnTimer = 0.0f;       // seconds since the last release (or since start)
  float spawnTime = 1.0f;        // seconds between releases
  int numberOfSpawns = 0;        // releases made so far
  // Replaced at start by 2, 3 or 4.
  int maxNumberOfSpawns = 3;

  void Start() override;
  void Update() override;

  // Places the spawner a quarter of the screen beyond a random edge, at a random point along it
  // that is never the edge's centre line.
  void ChooseSpawn();

 private:
  void Release();
  void Remove();
};
