#pragma once
// Whole-text, case-sensitive glob patterns where "*" matches any run, "/" included.
#include <string>
#include <string_view>

namespace quillon::config {

enum class GlobSyntax {
  // Window and web-view labels: "/" and "\" in a pattern match either separator.
  label,
  // Address patterns of the link-opening scope: every character but "*" stands for itself, so
  // "http://*" cannot be met by "http:\\evil".
  literal,
};

class GlobPattern {
 public:
  GlobPattern(std::string_view text, GlobSyntax syntax) : text_(text), syntax_(syntax) {}
  bool matches(std::string_view candidate) const;
  const std::string& text() const { return text_; }
  GlobSyntax syntax() const { return syntax_; }

 private:
  std::string text_;
  GlobSyntax syntax_;
};

}  // namespace quillon::config
