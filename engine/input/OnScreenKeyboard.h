#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace engine {

class KeyboardProvider;

// A text-entry request: the text being edited, how to edit it and whether the user has confirmed
// or left it. Only one keyboard is visible at a time; opening another takes the focus from it.
// The installed KeyboardProvider answers it through the typing operations below. Main thread only.
class OnScreenKeyboard {
 public:
  enum class Type { Default, Number, Decimal, Phone, Email, Url, Search };
  enum class Status { Visible, Done, Canceled, LostFocus };

  struct Options {
    Type type = Type::Default;
    bool autocorrection = true;
    bool multiline = false;
    bool secure = false;
    bool alert = false;
    std::string placeholder;
    int characterLimit = 0;  // in characters (UTF-8 code points); 0 or less: no limit
  };

  // Opens a keyboard showing `text` (cut to the character limit); null when no provider is
  // installed, i.e. this platform has no keyboard to show.
  static std::shared_ptr<OnScreenKeyboard> open(std::string_view text, Options options);
  static std::shared_ptr<OnScreenKeyboard> open(std::string_view text) { return open(text, Options{}); }
  // The keyboard now visible, or null.
  static std::shared_ptr<OnScreenKeyboard> visible();
  // Installs the provider that answers keyboards (null: none); a visible keyboard loses the focus.
  static void setProvider(KeyboardProvider* provider);
  static KeyboardProvider* provider() { return installed_; }

  OnScreenKeyboard(const OnScreenKeyboard&) = delete;
  OnScreenKeyboard& operator=(const OnScreenKeyboard&) = delete;
  ~OnScreenKeyboard();

  bool active() const { return status_ == Status::Visible; }
  Status status() const { return status_; }
  const std::string& text() const { return text_; }
  const Options& options() const { return options_; }
  // Length of the text in characters.
  int length() const { return length_; }

  // The typing model. Each does nothing once the keyboard has closed.
  // Appends `typed`, dropping line breaks unless multiline and stopping at the character limit.
  void typeText(std::string_view typed);
  // Removes the last character.
  void backspace();
  // Replaces the whole text, with the rules of typeText.
  void setText(std::string_view text);
  void confirm() { close(Status::Done); }
  void cancel() { close(Status::Canceled); }
  void loseFocus() { close(Status::LostFocus); }

 private:
  OnScreenKeyboard(Options options, KeyboardProvider* provider);
  void close(Status status);

  Options options_;
  KeyboardProvider* provider_;
  std::string text_;
  int length_ = 0;
  Status status_ = Status::Visible;

  static KeyboardProvider* installed_;
  static std::weak_ptr<OnScreenKeyboard> visible_;
};

}  // namespace engine
