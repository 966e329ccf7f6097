#include "engine/assets/ContentJson.h"

#include <fstream>
#include <istream>
#include <nlohmann/json.hpp>

namespace engine {

namespace {

using Json = nlohmann::json;

// A limit met while parsing, at the JSON path where it was met.
struct LimitReached {
  std::string path;
  std::string message;
};

// Follows the parser through the document, keeping the path of the value being read and
// stopping it at the first limit. One frame per open array or object.
class BoundedWalk {
 public:
  bool operator()(int /*depth*/, Json::parse_event_t event, Json& parsed) {
    switch (event) {
      case Json::parse_event_t::object_start:
      case Json::parse_event_t::array_start:
        countValue();
        if (frames_.size() >= static_cast<std::size_t>(ContentJson::kMaxDepth))
          stop("nesting deeper than " + std::to_string(ContentJson::kMaxDepth) + " levels");
        frames_.push_back(Frame{event == Json::parse_event_t::array_start, 0, {}});
        break;
      case Json::parse_event_t::key:
        frames_.back().key = parsed.get<std::string>();
        countMember();
        break;
      case Json::parse_event_t::value:
        countValue();
        break;
      case Json::parse_event_t::object_end:
      case Json::parse_event_t::array_end:
        frames_.pop_back();
        break;
    }
    return true;
  }

  // The JSON pointer of the value last counted, or with `pending` of the plain value the parser
  // is still reading (it is counted once read).
  std::string path(bool pending = false) const {
    std::string out;
    for (std::size_t i = 0; i < frames_.size(); ++i) {
      const Frame& frame = frames_[i];
      const bool open = pending && i + 1 == frames_.size();
      out = frame.array ? out + "/" + std::to_string(open || frame.count == 0 ? frame.count : frame.count - 1)
                        : ContentError::member(out, frame.key);
    }
    return out;
  }

 private:
  struct Frame {
    bool array = false;
    std::size_t count = 0;
    std::string key;
  };

  [[noreturn]] void stop(const std::string& message) const { throw LimitReached{path(), message}; }

  // A value starts: an element of the open array, or the value of the key just read.
  void countValue() {
    if (!frames_.empty() && frames_.back().array) countMember();
    if (++values_ > ContentJson::kMaxValues)
      stop("more than " + std::to_string(ContentJson::kMaxValues) + " values in one file");
  }

  void countMember() {
    if (++frames_.back().count > ContentJson::kMaxElements)
      stop("more than " + std::to_string(ContentJson::kMaxElements) + " members in one array or object");
  }

  std::vector<Frame> frames_;
  std::size_t values_ = 0;
};

}  // namespace

std::optional<Json> ContentJson::parse(std::string_view text, const std::string& file,
                                       std::vector<ContentError>& errors) {
  if (text.size() > kMaxBytes) {
    errors.push_back(ContentError{file, "", "larger than " + std::to_string(kMaxBytes) + " bytes", 0, 0});
    return std::nullopt;
  }
  BoundedWalk walk;
  try {
    return Json::parse(text, std::ref(walk));
  } catch (const LimitReached& limit) {
    errors.push_back(ContentError{file, limit.path, limit.message, 0, 0});
  } catch (const Json::parse_error& e) {
    errors.push_back(ContentError::syntax(file, text, e.byte, e.what()));
  } catch (const Json::exception& e) {
    // A number beyond a double's range: the parser stops at the value the walk is reading.
    const std::string message = e.what();
    const std::size_t colon = message.find("] ");
    errors.push_back(ContentError{file, walk.path(true),
                                  colon == std::string::npos ? message : message.substr(colon + 2), 0, 0});
  }
  return std::nullopt;
}

std::optional<Json> ContentJson::load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::error_code error;
  if (!in || !std::filesystem::is_regular_file(file, error)) return std::nullopt;
  std::vector<ContentError> ignored;
  return parse(read(in), file.string(), ignored);
}

std::string ContentJson::describe(const Json& value) {
  switch (value.type()) {
    case Json::value_t::array:
      return "an array of " + std::to_string(value.size()) + (value.size() == 1 ? " element" : " elements");
    case Json::value_t::object:
      return "an object";
    case Json::value_t::string: {
      const auto& s = value.get_ref<const std::string&>();
      return s.size() <= 40 ? value.dump() : "a long string";
    }
    default:
      return value.dump();
  }
}

std::string ContentJson::read(std::istream& in) {
  std::string text;
  char chunk[4096];
  while (text.size() <= kMaxBytes && in.read(chunk, sizeof chunk).gcount() > 0) {
    text.append(chunk, static_cast<std::size_t>(in.gcount()));
  }
  return text;
}

}  // namespace engine
