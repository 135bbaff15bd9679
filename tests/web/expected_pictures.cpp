// Plays a key script through the real programs on the test console and
// writes what the browser's console must show after each step: the native
// picture (RGBA), the program, whether the chain ended and its report, and
// the snapshot the window keeps of the game then.
//   expected_pictures SCRIPT SEED OUT_FOLDER [SPEED.DAT content]
// A script line is one step: its keys, then the programs run until they wait
// for a key with none queued or the chain ends. {Enter}, {Esc}, {Space},
// {Backspace} and {Up} name keys; '#' starts a comment. A line {Reload} is
// the page reloaded: a fresh console offers what the last one kept, and the
// keys go to the offer until it is answered; {Reload cut} cuts the kept
// snapshot short first, {Reload impossible} gives it a turn index no game
// has (its check sum made right), and writes those bytes for the page.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/render.h"
#include "console/resume_offer.h"
#include "keeping/keeper.h"
#include "support/scratch_home.h"
#include "support/scripted_player.h"
#include "support/temp_folder.h"
#include "testing/test_console.h"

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

constexpr const char* kReload = "{Reload}";
constexpr const char* kReloadCut = "{Reload cut}";
constexpr const char* kReloadImpossible = "{Reload impossible}";
// Where a snapshot cut short ends: within its record.
constexpr std::size_t kCutBytes = 100;

std::string fileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The programs on a test console that keeps a snapshot at each start, as the
// window does, and the offer of what it kept after a reload.
class KeptGame {
 public:
  KeptGame(std::uint64_t seed, std::string game_folder)
      : seed_(seed), game_folder_(std::move(game_folder)), store_(pp::snapshotFolder()) {
    std::string why;
    if (!store_.lock(&why)) throw std::runtime_error("no snapshot lock: " + why);
    keeper_.emplace(store_);
    fresh();
    console_->start("PAWNS", game_folder_);
  }
  ~KeptGame() {
    console_->keepSnapshots(nullptr);
    keeper_.reset();
  }

  pp::TestConsole& console() { return *console_; }

  // `kind`: "plain", "cut" or "impossible"; gives the bytes planted in the
  // store for the last.
  std::string reload(const std::string& kind) {
    keeper_->flush();
    const std::string bytes = fileBytes(store_.path());
    std::string planted;
    if (kind == "cut") {
      std::ofstream(store_.path(), std::ios::binary | std::ios::trunc)
          << bytes.substr(0, kCutBytes);
    } else if (kind == "impossible") {
      pp::DecodedSnapshot decoded = pp::decodeSnapshot(bytes);
      if (!decoded.snapshot) throw std::runtime_error("no snapshot kept to make impossible");
      decoded.snapshot->record.turnIndex = 4;
      planted = pp::encodeSnapshot(*decoded.snapshot);
      std::ofstream(store_.path(), std::ios::binary | std::ios::trunc) << planted;
    }
    fresh();
    found_ = store_.load();
    if (!found_.any()) {
      console_->start("PAWNS", game_folder_);
      return planted;
    }
    // Drawn here, as the window's first process draws it.
    console_->attachHere();
    offer_.emplace(found_);
    return planted;
  }

  void press(const pp::KeyCode& code) {
    if (offer_) {
      if (const std::optional<pp::KeptGameChoice> choice =
              offer_->answer(std::string_view(code.bytes, code.length))) {
        offer_.reset();
        if (*choice == pp::KeptGameChoice::ThrowAway) store_.remove();
        console_->start(pp::firstProgramAfter(*choice, found_, console_->segment()), game_folder_);
      }
    } else if (code.length == 2) {
      console_->pressNonCharacterKey(static_cast<std::uint8_t>(code.bytes[1]));
    } else {
      console_->pressKeys(std::string(1, code.bytes[0]));
    }
  }

  void run() {
    if (!offer_) console_->runUntilIdle();
    keeper_->flush();
  }

  // The snapshot kept now, or "" when none is.
  std::string kept() const {
    return std::filesystem::exists(store_.path()) ? fileBytes(store_.path()) : "";
  }

 private:
  void fresh() {
    if (console_) console_->keepSnapshots(nullptr);
    console_ = std::make_unique<pp::TestConsole>(seed_);
    console_->keepSnapshots(&*keeper_);
  }

  std::uint64_t seed_;
  std::string game_folder_;
  pp::SnapshotStore store_;
  std::optional<pp::SnapshotKeeper> keeper_;
  std::unique_ptr<pp::TestConsole> console_;
  pp::FoundSnapshot found_;
  std::optional<pp::ResumeOffer> offer_;
};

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
  KeptGame game(std::stoull(argv[2]), game_folder.str());

  std::ostringstream manifest;
  manifest << "{\"steps\": [\n";
  std::string line;
  int step = 0;
  for (bool first = true;; first = false) {
    std::vector<Key> keys;
    std::string reload;
    if (!first) {
      if (!std::getline(script, line)) break;
      std::string error;
      if (line == kReload || line == kReloadCut || line == kReloadImpossible) {
        reload = line == kReload ? "plain" : line == kReloadCut ? "cut" : "impossible";
      } else if (!parseLine(line, keys, &error)) {
        std::fprintf(stderr, "expected_pictures: %s\n", error.c_str());
        return 2;
      }
      if (keys.empty() && reload.empty()) continue;
      if (game.console().ended()) {
        std::fprintf(stderr, "expected_pictures: keys after the end: %s\n", line.c_str());
        return 1;
      }
    }
    const std::string planted = reload.empty() ? "" : game.reload(reload);
    for (const Key& key : keys) game.press(key.code);
    game.run();
    const pp::TestConsole& console = game.console();
    const std::string picture = "step-" + std::to_string(step) + ".rgba";
    if (!writePicture(console, out_folder + "/" + picture)) {
      std::fprintf(stderr, "expected_pictures: cannot write %s\n", picture.c_str());
      return 1;
    }
    const std::string kept = game.kept();
    const std::string snapshot = "step-" + std::to_string(step) + ".snapshot";
    if (!kept.empty()) std::ofstream(out_folder + "/" + snapshot, std::ios::binary) << kept;
    const pp::Size size = pp::nativeSize(console.mode());
    manifest << (step ? ",\n" : "") << "  {\"keys\": [";
    for (std::size_t k = 0; k < keys.size(); ++k)
      manifest << (k ? ", " : "") << jsonText(keys[k].name);
    manifest << "], \"picture\": " << jsonText(picture) << ", \"width\": " << size.width
             << ", \"height\": " << size.height
             << ", \"prompt\": " << jsonText(pp::promptName(pp::recognisePrompt(console)))
             << ", \"program\": " << jsonText(console.running())
             << ", \"ended\": " << (console.ended() ? "true" : "false")
             << ", \"snapshot\": " << (kept.empty() ? "null" : jsonText(snapshot));
    if (!reload.empty()) manifest << ", \"reload\": " << jsonText(reload);
    if (!planted.empty()) {
      const std::string name = "step-" + std::to_string(step) + "-planted.snapshot";
      std::ofstream(out_folder + "/" + name, std::ios::binary) << planted;
      manifest << ", \"planted\": " << jsonText(name);
    }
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
           << ", \"tones\": " << game.console().tonesPlayed() << "}\n";
  std::ofstream(out_folder + "/steps.json") << manifest.str();
  std::printf("%d steps\n", step);
  return 0;
}
