/*
 * Reads one string argument of a command out of its CommandArgs and builds the failure text the
 * page receives. read_text_arg checks three things in order: that the call carried JSON rather
 * than bytes, that the key is present, and that its value is a string. For a wrong type,
 * type_mismatch names what was found through found_kind, which quotes a boolean's or number's
 * value only when echo allows it.
 */
#include "command_args.hpp"

#include <charconv>
#include <system_error>

namespace quillon {
namespace {

// Builds, for example, "invalid args `url` for command `fetch_url`: " followed by the reason.
std::string arg_failure(std::string_view key, std::string_view command, std::string_view reason) {
  std::string text = "invalid args `";
  text.append(key).append("` for command `").append(command).append("`: ").append(reason);
  return text;
}

// Shortest round-trip digits, never in exponent form, always with a decimal point.
std::string float_text(double value) {
  // Fixed form of the shortest round-trip digits, with ".0" added when there is no point: 2.5
  // gives "2.5", and 3.0 gives "3" and then "3.0".
  char buffer[400];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  std::string text = ec == std::errc{} ? std::string(buffer, end) : std::to_string(value);
  if (text.find('.') == std::string::npos) text += ".0";
  return text;
}

// Null, sequence, map and byte array are named without a value, and every other type lands in the
// default "string". With echo yes, 42 gives "integer `42`"; with echo no it gives just "integer".
std::string found_kind(const nlohmann::json& found, EchoValue echo) {
  auto quoted = [echo](std::string_view kind, const std::string& value) {
    std::string text(kind);
    if (echo == EchoValue::yes) text.append(" `").append(value).append("`");
    return text;
  };
  switch (found.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::array: return "sequence";
    case nlohmann::json::value_t::object: return "map";
    case nlohmann::json::value_t::boolean: return quoted("boolean", found.get<bool>() ? "true" : "false");
    case nlohmann::json::value_t::number_integer:
      return quoted("integer", std::to_string(found.get<std::int64_t>()));
    // Unsigned values are printed as unsigned, so a number above the int64 range does not come out
    // negative.
    case nlohmann::json::value_t::number_unsigned:
      return quoted("integer", std::to_string(found.get<std::uint64_t>()));
    case nlohmann::json::value_t::number_float: return quoted("floating point", float_text(found.get<double>()));
    case nlohmann::json::value_t::binary: return "byte array";
    default: return "string";
  }
}

}  // namespace

// For example, with echo yes and the value 42 this gives "invalid type: integer `42`, expected a
// string".
std::string type_mismatch(const nlohmann::json& found, EchoValue echo) {
  return "invalid type: " + found_kind(found, echo) + ", expected a string";
}

Result<std::string> read_text_arg(const CommandArgs& args, std::string_view command,
                                  std::string_view key, EchoValue echo) {
  // A null pointer here means the page sent a raw bytes payload, so there are no keys to read.
  const auto* object = std::get_if<nlohmann::json>(&args);
  if (!object) {
    std::string reason = "command ";
    reason.append(command).append(" expected a value for key ").append(key);
    reason.append(" but the IPC call used a bytes payload");
    return fail(arg_failure(key, command, reason));
  }
  // find is only called on an object; an array or scalar is reported the same way as an object
  // that lacks the key.
  auto member = object->is_object() ? object->find(key) : object->end();
  if (!object->is_object() || member == object->end()) {
    std::string reason = "command ";
    reason.append(command).append(" missing required key ").append(key);
    return fail(arg_failure(key, command, reason));
  }
  // The failure wraps the type text, so the page sees the key, the command and what was found.
  if (!member->is_string()) return fail(arg_failure(key, command, type_mismatch(*member, echo)));
  return member->get<std::string>();
}

}  // namespace quillon
