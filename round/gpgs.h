#pragma once
// The games service's identifiers for this game: one leaderboard and 23 achievements. They are
// settings of the service account, not logic, so they live here in one table and nowhere else;
// the values below are the defaults for the local service.
#include <array>
#include <string_view>

#include "engine/GamesService.h"
#include "engine/Platform.h"
#include "engine/Scene.h"

struct gpgs {
  static constexpr std::string_view achievement_5_points = "kelvane.points.005";
  static constexpr std::string_view achievement_15_points = "kelvane.points.015";
  static constexpr std::string_view achievement_25_points = "kelvane.points.025";
  static constexpr std::string_view achievement_35_points = "kelvane.points.035";
  static constexpr std::string_view achievement_45_points = "kelvane.points.045";
  static constexpr std::string_view achievement_55_points = "kelvane.points.055";
  static constexpr std::string_view achievement_65_points = "kelvane.points.065";
  static constexpr std::string_view achievement_75_points = "kelvane.points.075";
  static constexpr std::string_view achievement_near_missed = "kelvane.nearmiss50";
  static constexpr std::string_view achievement_mercuryish = "kelvane.planet.002";
  static constexpr std::string_view achievement_venusish = "kelvane.planet.003";
  static constexpr std::string_view achievement_moonish = "kelvane.planet.004";
  static constexpr std::string_view achievement_marsish = "kelvane.planet.005";
  static constexpr std::string_view achievement_jupiterish = "kelvane.planet.006";
  static constexpr std::string_view achievement_saturnish = "kelvane.planet.007";
  static constexpr std::string_view achievement_uranusish = "kelvane.planet.008";
  static constexpr std::string_view achievement_neptunish = "kelvane.planet.009";
  static constexpr std::string_view achievement_sunish = "kelvane.planet.010";
  static constexpr std::string_view achievement_borgish = "kelvane.planet.011";
  static constexpr std::string_view achievement_pixelish = "kelvane.planet.012";
  static constexpr std::string_view achievement_dogeish = "kelvane.planet.013";
  static constexpr std::string_view achievement_blackholeish = "kelvane.planet.014";
  static constexpr std::string_view achievement_thatsnotamoonish = "kelvane.planet.015";
  static constexpr std::string_view leaderboard_highestscores = "kelvane.best.score";

  // The score achievements by threshold, in the order they are tested.
  struct ScoreAchievement {
    int points;
    std::string_view id;
  };
  static constexpr std::array<ScoreAchievement, 8> scoreAchievements{{
      {5, achievement_5_points},
      {15, achievement_15_points},
      {25, achievement_25_points},
      {35, achievement_35_points},
      {45, achievement_45_points},
      {55, achievement_55_points},
      {65, achievement_65_points},
      {75, achievement_75_points},
  }};

  // The scene's games service, or none (a scene run without platform services).
  static kel::GamesService* Service(kel::Scene& scene) {
    return scene.hasPlatform() ? scene.platform().games : nullptr;
  }

  // Planet N's achievement (2 … 15); empty for planets without one.
  static constexpr std::string_view PlanetAchievement(int planet) {
    constexpr std::array<std::string_view, 14> planets{
        achievement_mercuryish,   achievement_venusish,        achievement_moonish,
        achievement_marsish,      achievement_jupiterish,      achievement_saturnish,
        achievement_uranusish,    achievement_neptunish,       achievement_sunish,
        achievement_borgish,      achievement_pixelish,        achievement_dogeish,
        achievement_blackholeish, achievement_thatsnotamoonish};
    return planet >= 2 && planet <= 15 ? planets[planet - 2] : std::string_view();
  }
};
