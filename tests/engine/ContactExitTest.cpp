// A partner that is destroyed while touching still ends the contact: the survivor hears the exit
// at the end of that frame, while both objects exist.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Scene.h"
#include "engine/TriggerVolume.h"

namespace {

struct Heard {
  std::vector<std::string> lines;
};

class Listener : public kel::Script<Listener> {
 public:
  Heard* heard = nullptr;
  void OnTriggerEnter2D(kel::Object& other) override {
    heard->lines.push_back("enter " + other.name);
  }
  void OnTriggerExit2D(kel::Object& other) override {
    heard->lines.push_back("exit " + other.name);
  }
};

class DestroyOnFrame : public kel::Script<DestroyOnFrame> {
 public:
  long frame = 0;
  void Update() override {
    if (scene().time().frameCount() == frame) scene().Destroy(&object());
  }
};

TEST(ContactExit, TheSurvivorHearsThatADestroyedPartnerLeft) {
  kel::Scene scene;
  Heard heard;
  kel::Object& planet = scene.Create("planet");
  planet.Add<kel::TriggerVolume>(kel::TriggerVolume::Circle(0.1f));
  planet.Add<Listener>().heard = &heard;
  kel::Object& ring = scene.Create("CloseCall");
  ring.Add<kel::TriggerVolume>(kel::TriggerVolume::Circle(0.5f));
  ring.Add<DestroyOnFrame>().frame = 3;

  for (int i = 0; i < 3; ++i) scene.Tick(1.0f / 60.0f);
  ASSERT_EQ(heard.lines, std::vector<std::string>{"enter CloseCall"});
  scene.Tick(1.0f / 60.0f);  // frame 3: the ring goes at this frame's end
  EXPECT_EQ(heard.lines, (std::vector<std::string>{"enter CloseCall", "exit CloseCall"}));
  scene.Tick(1.0f / 60.0f);
  EXPECT_EQ(heard.lines.size(), 2u) << "the exit is heard once";
}

TEST(ContactExit, AnObjectDestroyedWithItsPartnerHearsNothing) {
  kel::Scene scene;
  Heard heard;
  kel::Object& a = scene.Create("a");
  a.Add<kel::TriggerVolume>(kel::TriggerVolume::Circle(0.3f));
  a.Add<Listener>().heard = &heard;
  a.Add<DestroyOnFrame>().frame = 2;
  kel::Object& b = scene.Create("b");
  b.Add<kel::TriggerVolume>(kel::TriggerVolume::Circle(0.3f));
  b.Add<Listener>().heard = &heard;
  b.Add<DestroyOnFrame>().frame = 2;
  for (int i = 0; i < 4; ++i) scene.Tick(1.0f / 60.0f);
  EXPECT_EQ(heard.lines, (std::vector<std::string>{"enter b", "enter a"}));
}

}  // namespace
