// The history's export forms (declared in translation_store.h): plain functions of rows.
#include <nlohmann/json.hpp>

#include "memory/translation_store.h"

namespace gateway {
namespace {

// Days since 1970-01-01 to a civil date (proleptic Gregorian), without the C library's
// time zone state.
void CivilFromDays(std::int64_t days, std::int64_t* year, int* month, int* day) {
  // Traced for days 0: era 4, dayOfEra 135080, yearOfEra 369, dayOfYear 306, monthIndex 10, so day
  // 1, month 1 and year 369 + 1600 + 1 = 1970.
  days += 719468;
  // Negative counts are floored rather than rounded toward zero, so dates before the era start
  // fall into the era below.
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t dayOfEra = days - era * 146097;
  const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  // monthIndex runs from March (0) to February (11), which is why January and February add one to
  // the year below.
  const std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;
  *day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
  *month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
  *year = yearOfEra + era * 400 + (*month <= 2 ? 1 : 0);
}

// Pads only one-digit values; the year is not padded.
std::string TwoDigits(std::int64_t value) {
  return (value < 10 ? "0" : "") + std::to_string(value);
}

std::string CsvField(const std::string& value) {
  // Only values holding a comma, quote, CR or LF are quoted, with each quote doubled, so a"b is
  // written as "a""b".
  if (value.find_first_of(",\"\r\n") == std::string::npos) return value;
  std::string quoted = "\"";
  for (char c : value) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

// A text under its heading: each line indented, control characters (a terminal's escape
// sequences among them) shown as '?'.
std::string Indented(const std::string& value) {
  std::string shown = "  ";
  for (char c : value) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (c == '\n') {
      shown += "\n  ";
    } else if ((byte < 0x20 && c != '\t') || byte == 0x7F) {
      shown += '?';
    } else {
      shown += c;
    }
  }
  return shown;
}

std::string Direction(const HistoryRow& row) {
  // An empty source code means the language was detected, shown as auto -> de.
  return (row.from.empty() ? std::string("auto") : row.from) + " -> " + row.to;
}

}  // namespace

std::string IsoTime(std::int64_t timeMs) {
  std::int64_t seconds = timeMs / 1000;
  // Floors toward negative time: -1 ms gives seconds -1, then secondOfDay 86399 and days -1, that
  // is 1969-12-31T23:59:59Z.
  if (timeMs % 1000 < 0) --seconds;
  std::int64_t days = seconds / 86400;
  std::int64_t secondOfDay = seconds % 86400;
  if (secondOfDay < 0) {
    secondOfDay += 86400;
    --days;
  }
  std::int64_t year = 0;
  int month = 0;
  int day = 0;
  CivilFromDays(days, &year, &month, &day);
  return std::to_string(year) + "-" + TwoDigits(month) + "-" + TwoDigits(day) + "T" +
         TwoDigits(secondOfDay / 3600) + ":" + TwoDigits(secondOfDay / 60 % 60) + ":" +
         TwoDigits(secondOfDay % 60) + "Z";
}

std::string HistoryCsv(const std::vector<HistoryRow>& rows) {
  std::string csv = "\xEF\xBB\xBFtime,backend,from,to,text,translation,milliseconds,from_memory\r\n";
  for (const HistoryRow& row : rows) {
    csv += IsoTime(row.timeMs) + "," + CsvField(row.backend) + "," + CsvField(row.from) + "," +
           CsvField(row.to) + "," + CsvField(row.text) + "," + CsvField(row.translation) + "," +
           std::to_string(row.milliseconds) + "," + (row.fromMemory ? "1" : "0") + "\r\n";
  }
  return csv;
}

std::string HistoryJsonLines(const std::vector<HistoryRow>& rows) {
  std::string lines;
  for (const HistoryRow& row : rows) {
    // ordered_json keeps the keys in the order written here; each object is dumped compactly on
    // its own line, with non-ASCII left as UTF-8.
    const nlohmann::ordered_json object = {
        {"time", IsoTime(row.timeMs)}, {"backend", row.backend},
        {"from", row.from},            {"to", row.to},
        {"text", row.text},            {"translation", row.translation},
        {"milliseconds", row.milliseconds}, {"from_memory", row.fromMemory},
    };
    // Invalid UTF-8 (never stored by the gateway, but the file is anyone's) is replaced,
    // not thrown.
    lines += object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  }
  return lines;
}

std::string HistoryText(const std::vector<HistoryRow>& rows) {
  std::string text;
  for (const HistoryRow& row : rows) {
    // substr(2) drops the indent before the first line, so backend and direction sit on the
    // heading line with their control characters still replaced.
    text += IsoTime(row.timeMs) + "  " + Indented(row.backend).substr(2) + "  " +
            Indented(Direction(row)).substr(2) + (row.fromMemory ? "  (from memory)" : "") +
            "\n" + Indented(row.text) + "\n" + Indented(row.translation) + "\n\n";
  }
  return text;
}

}  // namespace gateway
