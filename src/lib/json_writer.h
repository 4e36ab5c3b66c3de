// Writing a JSON value as it is built, field by field, instead of building a
// tree first: the whole-project reads answer with megabytes, and a tree of
// that size costs more to build and walk than the rows cost to read.
//
// JsonOut is what a record writer writes to. JsonTextWriter writes compact
// text that is byte for byte the dump of the equal Json tree (the library's
// serializer with invalid UTF-8 replaced by U+FFFD, non-ASCII kept as is);
// JsonTreeWriter builds that tree, for the commands that answer with one and
// for checking the text against it. A writer is used by one thread at a time.
//
// The caller writes one well-formed value: a key before every value inside an
// object and nowhere else, every begin matched by its end. Keys are trusted
// literals of our own (plain ASCII, nothing to escape).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/args.h"

namespace qt {

// JSON text a command wrote itself: compact, and the same bytes as dumping
// the equal Json value (see JsonTextWriter). Carried through dispatch to the
// bridge and the runner, which put it inside {"ok":...} unchanged.
struct WrittenJson {
  std::string text;
};

class JsonOut {
 public:
  virtual ~JsonOut() = default;

  // `fields`: how many keys the object will hold, when known (a tree reserves them).
  virtual void begin_object(std::size_t fields = 0) = 0;
  virtual void end_object() = 0;
  virtual void begin_array() = 0;
  virtual void end_array() = 0;
  // The key of the next value; inside an object only.
  virtual void key(const char* name) = 0;
  virtual void string(std::string_view text) = 0;
  virtual void null() = 0;
  virtual void integer(std::int64_t number) = 0;
  virtual void number(double number) = 0;
  virtual void boolean(bool value) = 0;
  // A whole value given as a tree (a stored list, a small nested record).
  virtual void value(const Json& json) = 0;

  // key(name) then the value; an empty optional writes null.
  void field(const char* name, std::string_view text) {
    key(name);
    string(text);
  }
  void field(const char* name, const std::optional<std::string_view>& text) {
    key(name);
    if (text) {
      string(*text);
    } else {
      null();
    }
  }
  void field(const char* name, const std::optional<std::string>& text) {
    field(name, text ? std::optional<std::string_view>(*text) : std::nullopt);
  }
  void field(const char* name, std::int64_t number) {
    key(name);
    integer(number);
  }
  void field(const char* name, const std::optional<std::int64_t>& number) {
    key(name);
    if (number) {
      integer(*number);
    } else {
      null();
    }
  }
  void field(const char* name, double value) {
    key(name);
    number(value);
  }
  void field(const char* name, bool flag) {
    key(name);
    boolean(flag);
  }
  void field(const char* name, const Json& json) {
    key(name);
    value(json);
  }
  void field(const char* name, const std::vector<std::string>& texts) {
    key(name);
    begin_array();
    for (const std::string& text : texts) string(text);
    end_array();
  }
  // Without these a std::string could be a view, an optional or a tree, and a
  // string literal would pick the bool overload.
  void field(const char* name, const std::string& text) { field(name, std::string_view(text)); }
  void field(const char* name, const char* text) { field(name, std::string_view(text)); }
};

class JsonTextWriter final : public JsonOut {
 public:
  JsonTextWriter();
  ~JsonTextWriter() override;
  JsonTextWriter(const JsonTextWriter&) = delete;
  JsonTextWriter& operator=(const JsonTextWriter&) = delete;

  void begin_object(std::size_t fields = 0) override;
  void end_object() override;
  void begin_array() override;
  void end_array() override;
  void key(const char* name) override;
  void string(std::string_view text) override;
  void null() override;
  void integer(std::int64_t number) override;
  void number(double number) override;
  void boolean(bool value) override;
  void value(const Json& json) override;

  // The text written so far; the writer is then empty.
  WrittenJson take();

 private:
  class Dumper;
  void before_value();
  void open(char mark);
  void dump(const Json& json);

  std::string out_;
  std::unique_ptr<Dumper> dumper_;
  // A comma goes before the next key or value: the last thing written was a
  // value or a container's end, not an opening bracket or a key.
  bool comma_ = false;
};

class JsonTreeWriter final : public JsonOut {
 public:
  void begin_object(std::size_t fields = 0) override;
  void end_object() override;
  void begin_array() override;
  void end_array() override;
  void key(const char* name) override;
  void string(std::string_view text) override;
  void null() override;
  void integer(std::int64_t number) override;
  void number(double number) override;
  void boolean(bool value) override;
  void value(const Json& json) override;

  // The value written; the writer is then empty.
  Json take();

 private:
  // Places `json` where the next value goes; returns it in its place.
  Json& put(Json json);

  Json root_;
  std::vector<Json*> open_;
  const char* key_ = nullptr;
};

}  // namespace qt
