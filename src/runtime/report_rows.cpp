// Breaking an error report into the text screen's rows between words.
#include "runtime/report_rows.h"

namespace pp {
namespace {

// Where a line longer than `width` is broken: after the last blank that
// fits, else after the last slash, else at the width itself.
std::size_t breakAt(std::string_view line, std::size_t width) {
  const std::size_t blank = line.rfind(' ', width);
  if (blank != std::string_view::npos && blank > 0) return blank;
  const std::size_t slash = line.rfind('/', width - 1);
  if (slash != std::string_view::npos && slash > 0) return slash + 1;
  return width;
}

void addWrapped(std::string_view line, std::size_t width, std::vector<std::string>& rows) {
  while (line.size() > width) {
    const std::size_t at = breakAt(line, width);
    rows.emplace_back(line.substr(0, at));
    line.remove_prefix(at);
    if (!line.empty() && line.front() == ' ') line.remove_prefix(1);
  }
  rows.emplace_back(line);
}

}  // namespace

std::vector<std::string> reportRows(std::string_view report, std::size_t width) {
  std::vector<std::string> rows;
  for (std::size_t at = 0; at <= report.size();) {
    std::size_t end = report.find('\n', at);
    if (end == std::string_view::npos) end = report.size();
    addWrapped(report.substr(at, end - at), width, rows);
    at = end + 1;
  }
  return rows;
}

}  // namespace pp
