/*
 * Keeps the text of an entry request and lets one keyboard at a time be the visible one. open()
 * takes the focus from the previous keyboard, fills in the text, and only then hands the new one
 * to the provider. Typing works until close() sets a final status. visible_ is a weak reference,
 * so dropping the last shared pointer closes the keyboard.
 */
#include "engine/input/OnScreenKeyboard.h"

#include "engine/input/KeyboardProvider.h"

namespace engine {

KeyboardProvider* OnScreenKeyboard::installed_ = nullptr;
std::weak_ptr<OnScreenKeyboard> OnScreenKeyboard::visible_;

namespace {

bool isContinuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0u) == 0x80u;
}

// Bytes of the UTF-8 character starting at `at`; a malformed byte counts as one character.
std::size_t characterSize(std::string_view s, std::size_t at) {
  const auto lead = static_cast<unsigned char>(s[at]);
  std::size_t size = 1;
  if ((lead >> 5) == 0x6u) {
    size = 2;
  } else if ((lead >> 4) == 0xEu) {
    size = 3;
  } else if ((lead >> 3) == 0x1Eu) {
    size = 4;
  }
  // A sequence cut off by the end of the text counts byte by byte.
  if (at + size > s.size()) return 1;
  for (std::size_t i = 1; i < size; ++i) {
    if (!isContinuation(s[at + i])) return 1;
  }
  return size;
}

}  // namespace

std::shared_ptr<OnScreenKeyboard> OnScreenKeyboard::open(std::string_view text, Options options) {
  if (installed_ == nullptr) return nullptr;
  if (auto previous = visible_.lock()) previous->loseFocus();
  std::shared_ptr<OnScreenKeyboard> keyboard(new OnScreenKeyboard(std::move(options), installed_));
  keyboard->setText(text);
  visible_ = keyboard;
  installed_->opened(keyboard);
  return keyboard;
}

std::shared_ptr<OnScreenKeyboard> OnScreenKeyboard::visible() {
  return visible_.lock();
}

void OnScreenKeyboard::setProvider(KeyboardProvider* provider) {
  if (provider == installed_) return;
  // Must precede the switch, since close() notifies a provider only while it is installed.
  if (auto keyboard = visible_.lock()) keyboard->loseFocus();
  installed_ = provider;
}

OnScreenKeyboard::OnScreenKeyboard(Options options, KeyboardProvider* provider)
    : options_(std::move(options)), provider_(provider) {}

OnScreenKeyboard::~OnScreenKeyboard() {
  // Nobody holds it any more: tell the provider it can stop showing it.
  loseFocus();
}

void OnScreenKeyboard::typeText(std::string_view typed) {
  if (!active()) return;
  const int limit = options_.characterLimit;
  for (std::size_t at = 0; at < typed.size();) {
    const std::size_t size = characterSize(typed, at);
    const char c = typed[at];
    const bool lineBreak = c == '\n' || c == '\r';
    if (!lineBreak || (options_.multiline && c == '\n')) {
      // Checked before each whole character, so the limit never splits a multi-byte one; the rest
      // of the input is dropped.
      if (limit > 0 && length_ >= limit) return;
      text_.append(typed.substr(at, size));
      ++length_;
    }
    at += size;
  }
}

void OnScreenKeyboard::backspace() {
  if (!active() || text_.empty()) return;
  std::size_t at = text_.size() - 1;
  while (at > 0 && isContinuation(text_[at]) && text_.size() - at < 4) --at;
  // For C3 A9 the walk back stops at C3, whose size of 2 matches, and both bytes go. On a mismatch
  // only the last byte is removed.
  if (characterSize(text_, at) != text_.size() - at) at = text_.size() - 1;
  text_.erase(at);
  --length_;
}

void OnScreenKeyboard::setText(std::string_view text) {
  if (!active()) return;
  text_.clear();
  length_ = 0;
  typeText(text);
}

void OnScreenKeyboard::close(Status status) {
  if (!active()) return;
  status_ = status;
  // During destruction the weak reference has already expired, so comparing pointers alone would
  // not be enough.
  if (visible_.expired() || visible_.lock().get() == this) visible_.reset();
  if (provider_ != nullptr && provider_ == installed_) provider_->closed(*this);
}

}  // namespace engine
