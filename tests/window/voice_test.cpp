// The voice turned on and off, without a server and with one that goes away.
#include "window/voice.h"

#include <gtest/gtest.h>

#include <vector>

namespace pp {
namespace {

struct Heard {
  std::vector<std::string> said;
  int hushes = 0;
  bool server_up = true;
  int connections = 0;
};

class ListeningSpeech : public Speech {
 public:
  explicit ListeningSpeech(Heard& heard) : heard_(heard) {}
  bool say(const std::string& text) override {
    if (!heard_.server_up) return false;
    heard_.said.push_back(text);
    return true;
  }
  void hush() override { ++heard_.hushes; }

 private:
  Heard& heard_;
};

SpeechOpener openerFor(Heard& heard) {
  return [&heard](std::string& why) -> std::unique_ptr<Speech> {
    ++heard.connections;
    if (!heard.server_up) {
      why = "Can't connect to unix socket";
      return nullptr;
    }
    return std::make_unique<ListeningSpeech>(heard);
  };
}

TEST(Voice, SaysNothingUntilTurnedOnAndStopsWhenOff) {
  Heard heard;
  Voice voice(openerFor(heard));
  EXPECT_EQ(voice.say("unheard"), "");
  EXPECT_EQ(heard.connections, 0);  // nothing asks for a server unless asked
  EXPECT_EQ(voice.turn(true), "Voice on");
  EXPECT_EQ(voice.say("MAIN MENU"), "");
  EXPECT_EQ(voice.say(""), "");
  EXPECT_EQ(voice.turn(false), "Voice off");
  EXPECT_EQ(heard.hushes, 1);
  EXPECT_EQ(voice.say("unheard"), "");
  EXPECT_EQ(heard.said, std::vector<std::string>{"MAIN MENU"});
}

TEST(Voice, WithoutAServerSaysWhyAndPlaysOnSilent) {
  Heard heard;
  heard.server_up = false;
  Voice voice(openerFor(heard));
  EXPECT_EQ(voice.turn(true), "No voice: no speech server answers");
  EXPECT_EQ(voice.why(), "Can't connect to unix socket");
  EXPECT_FALSE(voice.on());
  EXPECT_EQ(voice.say("unheard"), "");
  // Asked again, it tries again: a server may have started meanwhile.
  heard.server_up = true;
  EXPECT_EQ(voice.turn(true), "Voice on");
  EXPECT_EQ(heard.connections, 2);
  // A server gone in the middle is said once; the voice is then off.
  heard.server_up = false;
  EXPECT_EQ(voice.say("lost"), "No voice: the speech server stopped answering");
  EXPECT_FALSE(voice.on());
  EXPECT_EQ(voice.say("lost again"), "");
}

}  // namespace
}  // namespace pp
