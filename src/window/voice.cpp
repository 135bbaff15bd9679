// Turning the voice on and off, and what it says when the server is missing.
#include "window/voice.h"

namespace pp {

std::string Voice::turn(bool on) {
  if (!on) {
    if (speech_) speech_->hush();
    speech_.reset();
    return "Voice off";
  }
  if (speech_) return "Voice on";
  why_.clear();
  speech_ = opener_(why_);
  if (!speech_) return "No voice: no speech server answers";
  return "Voice on";
}

std::string Voice::say(const std::string& words) {
  if (!speech_ || words.empty()) return "";
  if (speech_->say(words)) return "";
  speech_.reset();
  why_ = "the speech server stopped answering";
  return "No voice: the speech server stopped answering";
}

}  // namespace pp
