// Controllers on the desktop without a device: the numbering of controllers for their joystick key
// codes, the vibration going to the controller in use, the controller system starting a few
// frames in, and the mapping file of the data folder (and the player's own setting over it).
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/KeyCodes.h"
#include "engine/Log.h"
#include "engine/SdlInput.h"
#include "tests/engine/StoreTestSupport.h"

namespace kel {
namespace {

SDL_Event PadButton(Uint32 type, SDL_JoystickID which, SDL_GameControllerButton button) {
  SDL_Event e{};
  e.type = type;
  e.cbutton.which = which;
  e.cbutton.button = static_cast<Uint8>(button);
  e.cbutton.state = type == SDL_CONTROLLERBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  return e;
}

SDL_Event PadAxis(SDL_JoystickID which, SDL_GameControllerAxis axis, Sint16 value) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.which = which;
  e.caxis.axis = static_cast<Uint8>(axis);
  e.caxis.value = value;
  return e;
}

SDL_Event Removed(SDL_JoystickID which) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERDEVICEREMOVED;
  e.cdevice.which = which;
  return e;
}

KeyCode Code(const char* name) {
  return *KeyCodeFromName(name);
}

class PadFrames : public ::testing::Test {
 protected:
  void Frame(std::vector<SDL_Event> events = {}) {
    std::vector<InputEvent> all;
    for (const SDL_Event& e : events) {
      for (InputEvent& ie : translator.Translate(e)) all.push_back(std::move(ie));
    }
    input.BeginFrame(all);
  }
  SdlEventTranslator translator;
  Input input;
};

TEST_F(PadFrames, EachControllerHoldsTheKeyCodesOfItsOwnNumber) {
  translator.PadConnected(40);
  translator.PadConnected(41);
  EXPECT_EQ(translator.PadNumber(40), 1);
  EXPECT_EQ(translator.PadNumber(41), 2);

  Frame({PadButton(SDL_CONTROLLERBUTTONDOWN, 41, SDL_CONTROLLER_BUTTON_X)});
  EXPECT_TRUE(input.GetButton("X Button"));
  EXPECT_TRUE(input.GetKey(Code("JoystickButton2"))) << "the any-controller code";
  EXPECT_TRUE(input.GetKeyDown(Code("Joystick2Button2")));
  EXPECT_FALSE(input.GetKey(Code("Joystick1Button2"))) << "the second controller is not the first";

  Frame({PadButton(SDL_CONTROLLERBUTTONDOWN, 40, SDL_CONTROLLER_BUTTON_X)});
  EXPECT_TRUE(input.GetKeyDown(Code("Joystick1Button2")));
  EXPECT_FALSE(input.GetButtonDown("X Button")) << "the name was held already";
  Frame({PadButton(SDL_CONTROLLERBUTTONUP, 41, SDL_CONTROLLER_BUTTON_X)});
  EXPECT_TRUE(input.GetKeyUp(Code("Joystick2Button2")));
  EXPECT_TRUE(input.GetKey(Code("Joystick1Button2")));
  EXPECT_TRUE(input.GetButton("X Button"));

  // The first one goes; the next one plugged in takes its number.
  Frame({Removed(40)});
  EXPECT_FALSE(input.GetKey(Code("Joystick1Button2")));
  translator.PadConnected(42);
  EXPECT_EQ(translator.PadNumber(42), 1);
  EXPECT_EQ(translator.PadNumber(41), 2);
}

TEST(ControllerInUse, VibrationGoesToTheControllerThatLastGaveInput) {
  SdlInput sdl;
  std::vector<int32_t> rumbled;
  sdl.SetMotors([&](int32_t which, uint16_t level, uint32_t ms) {
    rumbled.push_back(which);
    EXPECT_GT(level, 0);
    EXPECT_EQ(ms, 200u);
    return true;
  });
  EXPECT_FALSE(sdl.Rumble(200)) << "no controller has been used";
  EXPECT_TRUE(rumbled.empty());

  sdl.Handle(PadButton(SDL_CONTROLLERBUTTONDOWN, 7, SDL_CONTROLLER_BUTTON_A));
  sdl.Handle(PadAxis(9, SDL_CONTROLLER_AXIS_LEFTX, 30000));
  EXPECT_TRUE(sdl.Rumble(200));
  // A stick at rest (inside the dead zone) is no use of that controller.
  sdl.Handle(PadAxis(7, SDL_CONTROLLER_AXIS_LEFTY, 1200));
  EXPECT_TRUE(sdl.Rumble(200));
  sdl.Handle(PadButton(SDL_CONTROLLERBUTTONUP, 7, SDL_CONTROLLER_BUTTON_A));
  sdl.Handle(PadButton(SDL_CONTROLLERBUTTONDOWN, 7, SDL_CONTROLLER_BUTTON_DPAD_UP));
  EXPECT_TRUE(sdl.Rumble(200));
  EXPECT_EQ(rumbled, (std::vector<int32_t>{9, 9, 7}));
  EXPECT_FALSE(sdl.Rumble(0));
  EXPECT_EQ(rumbled.size(), 3u);
}

TEST(ControllerInUse, AnUnpluggedControllerIsNoLongerInUse) {
  SdlEventTranslator translator;
  translator.Translate(PadButton(SDL_CONTROLLERBUTTONDOWN, 5, SDL_CONTROLLER_BUTTON_B));
  ASSERT_EQ(translator.padInUse(), 5);
  translator.Translate(Removed(5));
  EXPECT_FALSE(translator.padInUse().has_value());
}

// The controller system of SDL, started and stopped by SdlInput in each case; log lines kept.
class ControllerStart : public ::testing::Test {
 protected:
  ControllerStart() {
    previous_ = SetLogSink([this](LogLevel, std::string_view line) { lines.emplace_back(line); });
  }
  ~ControllerStart() override {
    SetLogSink(previous_);
    unsetenv("SDL_GAMECONTROLLERCONFIG");
  }

  void WriteMappings(const std::string& text) {
    std::ofstream out(folder / "gamecontrollerdb.txt");
    out << text;
  }
  static std::string Mapping(const std::string& guid, const std::string& name) {
    return guid + "," + name +
           ",a:b0,b:b1,x:b2,y:b3,start:b7,leftx:a0,lefty:a1,platform:" + SDL_GetPlatform() + ",";
  }
  // The name SDL now knows the controller by, "" when it knows none.
  static std::string MappedName(const std::string& guid) {
    char* mapping = SDL_GameControllerMappingForGUID(SDL_JoystickGetGUIDFromString(guid.c_str()));
    if (!mapping) return "";
    std::string text = mapping;
    SDL_free(mapping);
    size_t first = text.find(',');
    return text.substr(first + 1, text.find(',', first + 1) - first - 1);
  }

  static constexpr const char* kGuid = "03000000aaaa0000bbbb000011110000";
  test::TempFolder folder;
  std::vector<std::string> lines;

 private:
  LogSink previous_;
};

TEST_F(ControllerStart, StartsAFewFramesInNotOnTheFirst) {
  {
    SdlInput sdl;
    for (int frame = 1; frame < SdlInput::kControllerStartFrame; ++frame) {
      sdl.Poll();
      EXPECT_FALSE(sdl.controllersStarted()) << "frame " << frame;
      EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
    }
    sdl.Poll();
    ASSERT_TRUE(sdl.controllersStarted());
    EXPECT_NE(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
    sdl.Poll();
    EXPECT_TRUE(sdl.controllersStarted());
  }
  EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u) << "stopped with the input";
}

TEST_F(ControllerStart, TakesTheMappingsOfTheDataFolder) {
  WriteMappings("# a comment\n" + Mapping(kGuid, "Folder Pad") + "\n" +
                Mapping("03000000aaaa0000bbbb000022220000", "Second Pad") + "\n");
  SdlInput sdl;
  sdl.SetMappingFolder(folder.path().string());
  ASSERT_TRUE(sdl.StartControllers());
  EXPECT_EQ(sdl.mappingsFromFile(), 2);
  EXPECT_EQ(MappedName(kGuid), "Folder Pad");
  EXPECT_TRUE(lines.empty());
}

TEST_F(ControllerStart, TheEnvironmentSettingWinsOverTheFile) {
  WriteMappings(Mapping(kGuid, "Folder Pad") + "\n");
  setenv("SDL_GAMECONTROLLERCONFIG", Mapping(kGuid, "Own Pad").c_str(), 1);
  SdlInput sdl;
  sdl.SetMappingFolder(folder.path().string());
  ASSERT_TRUE(sdl.StartControllers());
  EXPECT_EQ(MappedName(kGuid), "Own Pad");
}

TEST_F(ControllerStart, ABadMappingFileIsLoggedAndLeftAside) {
  struct Case {
    const char* what;
    std::string text;
  };
  const Case cases[] = {
      {"lines SDL cannot use", "not a mapping\n,,,\nzz,Pad,a:b0\n"},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lines.clear();
    WriteMappings(c.text);
    SdlInput sdl;
    sdl.SetMappingFolder(folder.path().string());
    EXPECT_TRUE(sdl.StartControllers()) << "the controllers still start";
    EXPECT_EQ(sdl.mappingsFromFile(), 0);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("gamecontrollerdb.txt"), std::string::npos) << lines[0];
  }
  // A folder where the file should be.
  std::filesystem::remove(folder / "gamecontrollerdb.txt");
  std::filesystem::create_directory(folder / "gamecontrollerdb.txt");
  lines.clear();
  SdlInput sdl;
  sdl.SetMappingFolder(folder.path().string());
  EXPECT_TRUE(sdl.StartControllers());
  EXPECT_EQ(lines.size(), 1u);
}

TEST_F(ControllerStart, NoFileIsNoComplaint) {
  SdlInput sdl;
  sdl.SetMappingFolder(folder.path().string());
  EXPECT_TRUE(sdl.StartControllers());
  EXPECT_EQ(sdl.mappingsFromFile(), 0);
  EXPECT_TRUE(lines.empty());
}

}  // namespace
}  // namespace kel
