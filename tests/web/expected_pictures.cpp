// Plays a key script through the real programs on the test console and
// writes what the browser's console must show after each step: the native
// picture (RGBA), the program, whether the chain ended and its report.
//   expected_pictures SCRIPT SEED OUT_FOLDER [SPEED.DAT content]
// A script line is one step: its keys, then the programs run until they wait
// for a key with none queued or the chain ends. {Enter}, {Esc}, {Space},
// {Backspace} and {Up} name keys; '#' starts a comment.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "console/render.h"
#include "console/test_console.h"
#include "support/scratch_home.h"
#include "support/scripted_player.h"
#include "support/temp_folder.h"

namespace {

struct Key {
  std::string name;  // as the browser's keyboard names it
  pp::KeyCode code;
};

struct NamedKey {
  const char* token;
  const char* browser_name;
  pp::KeyCode code;
};

constexpr NamedKey kNamedKeys[] = {
    {"{Enter}", "Enter", {1, {'\r', 0}}}, {"{Esc}", "Escape", {1, {'\x1b', 0}}},
    {"{Space}", " ", {1, {' ', 0}}},      {"{Backspace}", "Backspace", {1, {'\b', 0}}},
    {"{Up}", "ArrowUp", {2, {0, 0x48}}},
};

bool parseLine(const std::string& line, std::vector<Key>& keys, std::string* error) {
  for (std::size_t at = 0; at < line.size();) {
    if (line[at] == '#') break;
    if (line[at] == ' ') {
      ++at;
      continue;
    }
    if (line[at] == '{') {
      bool known = false;
      for (const NamedKey& named : kNamedKeys) {
        if (line.compare(at, std::string(named.token).size(), named.token) != 0) continue;
        keys.push_back({named.browser_name, named.code});
        at += std::string(named.token).size();
        known = true;
        break;
      }
      if (!known) {
        *error = "unknown key at: " + line.substr(at);
        return false;
      }
      continue;
    }
    keys.push_back({std::string(1, line[at]), {1, {line[at], 0}}});
    ++at;
  }
  return true;
}

std::string jsonText(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 32) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

bool writePicture(const pp::TestConsole& console, const std::string& path) {
  const pp::Frame frame = pp::renderFrame(console.segment(), console.mode(), true);
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(frame.pixels.data()),
            static_cast<std::streamsize>(frame.pixels.size() * sizeof(pp::Rgba)));
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: expected_pictures SCRIPT SEED OUT_FOLDER [SPEED.DAT content]\n");
    return 2;
  }
  std::ifstream script(argv[1]);
  if (!script) {
    std::fprintf(stderr, "expected_pictures: cannot read %s\n", argv[1]);
    return 2;
  }
  const std::string out_folder = argv[3];
  pp::TempFolder game_folder;
  // SPEED.DAT in the config folder, where the page keeps it too.
  const pp::ScratchHome home;
  const std::string speed_path = home.file(".config/pawns-parade/SPEED.DAT");
  if (argc > 4) {
    std::filesystem::create_directories(home.file(".config/pawns-parade"));
    std::ofstream(speed_path, std::ios::binary) << argv[4];
  }
  pp::TestConsole console(std::stoull(argv[2]));
  console.start("PAWNS", game_folder.str());

  std::ostringstream manifest;
  manifest << "{\"steps\": [\n";
  std::string line;
  int step = 0;
  for (bool first = true;; first = false) {
    std::vector<Key> keys;
    if (!first) {
      if (!std::getline(script, line)) break;
      std::string error;
      if (!parseLine(line, keys, &error)) {
        std::fprintf(stderr, "expected_pictures: %s\n", error.c_str());
        return 2;
      }
      if (keys.empty()) continue;
      if (console.ended()) {
        std::fprintf(stderr, "expected_pictures: keys after the end: %s\n", line.c_str());
        return 1;
      }
    }
    for (const Key& key : keys) {
      if (key.code.length == 2)
        console.pressNonCharacterKey(static_cast<std::uint8_t>(key.code.bytes[1]));
      else
        console.pressKeys(std::string(1, key.code.bytes[0]));
    }
    console.runUntilIdle();
    const std::string picture = "step-" + std::to_string(step) + ".rgba";
    if (!writePicture(console, out_folder + "/" + picture)) {
      std::fprintf(stderr, "expected_pictures: cannot write %s\n", picture.c_str());
      return 1;
    }
    const pp::PictureSize size = pp::nativeSize(console.mode());
    manifest << (step ? ",\n" : "") << "  {\"keys\": [";
    for (std::size_t k = 0; k < keys.size(); ++k)
      manifest << (k ? ", " : "") << jsonText(keys[k].name);
    manifest << "], \"picture\": " << jsonText(picture) << ", \"width\": " << size.width
             << ", \"height\": " << size.height
             << ", \"prompt\": " << jsonText(pp::promptName(pp::recognisePrompt(console)))
             << ", \"program\": " << jsonText(console.running())
             << ", \"ended\": " << (console.ended() ? "true" : "false");
    if (console.ended())
      manifest << ", \"status\": " << console.exitStatus()
               << ", \"report\": " << jsonText(console.errorReport());
    manifest << "}";
    ++step;
  }
  std::ifstream speed_file(speed_path, std::ios::binary);
  const std::string speed((std::istreambuf_iterator<char>(speed_file)),
                          std::istreambuf_iterator<char>());
  manifest << "\n], \"speed_file\": " << jsonText(speed)
           << ", \"tones\": " << console.segment().tone_count.load() << "}\n";
  std::ofstream(out_folder + "/steps.json") << manifest.str();
  std::printf("%d steps\n", step);
  return 0;
}
