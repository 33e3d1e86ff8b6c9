// The planet table's own promises: one row per planet in order, a safe answer for a bad number,
// and 21 planets that all look different.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/Log.h"
#include "progress/PlanetCatalog.h"

namespace {

TEST(PlanetCatalogTest, RowsAreThePlanetsInOrder) {
  int expected = 1;
  for (const PlanetInfo& planet : PlanetCatalog::All()) {
    EXPECT_EQ(planet.number, expected);
    EXPECT_EQ(&PlanetCatalog::Get(expected), &planet);
    EXPECT_EQ(std::to_string(planet.price), planet.priceText) << planet.number;
    EXPECT_EQ(planet.onArrows, planet.number != 16);
    ++expected;
  }
}

TEST(PlanetCatalogTest, ABadNumberGivesPlanetOneAndOneWarning) {
  std::vector<std::string> lines;
  kel::LogSink previous =
      kel::SetLogSink([&](kel::LogLevel, std::string_view line) { lines.emplace_back(line); });
  for (int bad : {0, 22, -5}) {
    EXPECT_EQ(PlanetCatalog::Find(bad), nullptr);
    EXPECT_EQ(PlanetCatalog::Get(bad).number, 1);
    EXPECT_EQ(PlanetCatalog::Get(bad).number, 1);
  }
  kel::SetLogSink(previous);
  ASSERT_EQ(lines.size(), 3u) << "one line per bad number, not per call";
  EXPECT_NE(lines[1].find("22"), std::string::npos);
}

TEST(PlanetCatalogTest, EveryPlanetLooksDifferent) {
  std::set<std::tuple<int, float, float, float>> looks;
  std::set<std::string_view> names;
  for (const PlanetInfo& planet : PlanetCatalog::All()) {
    looks.insert({static_cast<int>(planet.surface), planet.baseColor.r, planet.baseColor.g,
                  planet.baseColor.b});
    names.insert(planet.name);
    // A planet with neither a globe nor a model would be invisible.
    EXPECT_TRUE(planet.globe || planet.extraModel) << planet.number;
  }
  EXPECT_EQ(looks.size(), 21u);
  EXPECT_EQ(names.size(), 21u);
}

}  // namespace
