/*
 * Maps each key of a skin file to a setter that parses its value into one field of Skin. The
 * parser walks kKeys in order and stops with BadValue when a setter returns false. Enum values are
 * matched against small name tables, colours are read as #RRGGBB, and the name and button radius
 * have their own limits. Setters that take a member pointer as a template argument let one
 * function body serve every colour or paint field.
 */
#include "skin_keys.h"

#include "skin_parser.h"

namespace skin {
namespace {

// Pairs a spelling with its value; ParseEnum scans these linearly.
template <typename Enum>
struct EnumName {
  const char* name;
  Enum value;
};

// Spellings are lowercase and compared exactly, so "Solid" or "VGradient" is refused.
constexpr EnumName<Fill> kFills[] = {{"solid", Fill::Solid},
                                     {"vgradient", Fill::VerticalGradient},
                                     {"hgradient", Fill::HorizontalGradient},
                                     {"stripes", Fill::Stripes}};
constexpr EnumName<FrameStyle> kFrameStyles[] = {{"flat", FrameStyle::Flat},
                                                 {"raised", FrameStyle::Raised},
                                                 {"double", FrameStyle::Double},
                                                 {"inset", FrameStyle::Inset}};
constexpr EnumName<Shape> kShapes[] = {{"square", Shape::Square},
                                       {"rounded", Shape::Rounded},
                                       {"beveled", Shape::Beveled},
                                       {"outline", Shape::Outline}};
constexpr EnumName<CaptionAlign> kAligns[] = {{"left", CaptionAlign::Left},
                                              {"centre", CaptionAlign::Centre}};

// N is deduced from the array, so the loop always covers the whole table; out is untouched when no
// name matches.
template <typename Enum, std::size_t N>
bool ParseEnum(std::string_view value, const EnumName<Enum> (&names)[N], Enum& out) {
  for (const auto& entry : names) {
    if (value == entry.name) {
      out = entry.value;
      return true;
    }
  }
  return false;
}

// Accepts both letter cases; returns -1 for any other character.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "#RRGGBB"
bool ParseColour(std::string_view value, Rgb& out) {
  // Exactly seven characters are required, for example "#1a2B3c", which gives channels 1*16+10=26,
  // 2*16+11=43 and 3*16+12=60.
  if (value.size() != 7 || value[0] != '#') return false;
  int channels[3];
  for (int i = 0; i < 3; ++i) {
    const int high = HexDigit(value[1 + 2 * i]), low = HexDigit(value[2 + 2 * i]);
    if (high < 0 || low < 0) return false;
    channels[i] = high * 16 + low;
  }
  // Written only after all six digits have passed, so a bad value leaves the field as it was.
  out = {static_cast<std::uint8_t>(channels[0]), static_cast<std::uint8_t>(channels[1]),
         static_cast<std::uint8_t>(channels[2])};
  return true;
}

// Each member pointer gives a separate function, SetColour<&Skin::frame> for example, which fits
// the plain function pointer in KeyRule.
template <Rgb Skin::*Member>
bool SetColour(Skin& skin, std::string_view value) {
  return ParseColour(value, skin.*Member);
}

// Fill, first and second colour of a Paint are set separately, so each paint takes three keys.
template <Paint Skin::*Member>
bool SetFill(Skin& skin, std::string_view value) {
  return ParseEnum(value, kFills, (skin.*Member).fill);
}

template <Paint Skin::*Member>
bool SetFirst(Skin& skin, std::string_view value) {
  return ParseColour(value, (skin.*Member).first);
}

template <Paint Skin::*Member>
bool SetSecond(Skin& skin, std::string_view value) {
  return ParseColour(value, (skin.*Member).second);
}

bool SetName(Skin& skin, std::string_view value) {
  // The parser has already trimmed blanks, so the length counted is that of the visible name, 1 to
  // kMaxNameLength bytes.
  if (value.empty() || value.size() > kMaxNameLength) return false;
  skin.name.assign(value.data(), value.size());
  return true;
}

bool SetCaptionAlign(Skin& skin, std::string_view value) {
  return ParseEnum(value, kAligns, skin.captionAlign);
}

bool SetFrameStyle(Skin& skin, std::string_view value) {
  return ParseEnum(value, kFrameStyles, skin.frameStyle);
}

bool SetCaptionButtonShape(Skin& skin, std::string_view value) {
  return ParseEnum(value, kShapes, skin.captionButtonShape);
}

bool SetButtonShape(Skin& skin, std::string_view value) {
  return ParseEnum(value, kShapes, skin.buttonShape);
}

// 0 to 12 pixels, one or two decimal digits.
bool SetButtonRadius(Skin& skin, std::string_view value) {
  // Two digits at most keep the value under 100, so no overflow; "07" reads as 7, and "13" is
  // read, then refused below. Signs and blanks fail the digit test.
  if (value.empty() || value.size() > 2) return false;
  int radius = 0;
  for (char c : value) {
    if (c < '0' || c > '9') return false;
    radius = radius * 10 + (c - '0');
  }
  if (radius > 12) return false;
  skin.buttonRadius = radius;
  return true;
}

}  // namespace

// The parser indexes its seen flags by position here and requires every entry once. A key must use
// only lowercase letters, digits, dots and underscores, or a file can never reach it. A key listed
// twice would only ever match its first entry, so every file would then fail with MissingKey.
const KeyRule kKeys[] = {
    {"name", SetName},
    {"client.fill", SetFill<&Skin::client>},
    {"client.colour", SetFirst<&Skin::client>},
    {"client.colour2", SetSecond<&Skin::client>},
    {"caption.fill", SetFill<&Skin::caption>},
    {"caption.colour", SetFirst<&Skin::caption>},
    {"caption.colour2", SetSecond<&Skin::caption>},
    {"caption.text", SetColour<&Skin::captionText>},
    {"caption.inactive.fill", SetFill<&Skin::inactiveCaption>},
    {"caption.inactive.colour", SetFirst<&Skin::inactiveCaption>},
    {"caption.inactive.colour2", SetSecond<&Skin::inactiveCaption>},
    {"caption.inactive.text", SetColour<&Skin::inactiveCaptionText>},
    {"caption.align", SetCaptionAlign},
    {"frame.style", SetFrameStyle},
    {"frame.colour", SetColour<&Skin::frame>},
    {"frame.light", SetColour<&Skin::frameLight>},
    {"frame.shadow", SetColour<&Skin::frameShadow>},
    {"captionbutton.shape", SetCaptionButtonShape},
    {"captionbutton.face", SetColour<&Skin::captionButtonFace>},
    {"captionbutton.hover", SetColour<&Skin::captionButtonHover>},
    {"captionbutton.pressed", SetColour<&Skin::captionButtonPressed>},
    {"captionbutton.glyph", SetColour<&Skin::captionButtonGlyph>},
    {"captionbutton.close.hover", SetColour<&Skin::closeButtonHover>},
    {"button.shape", SetButtonShape},
    {"button.radius", SetButtonRadius},
    {"button.fill", SetFill<&Skin::button>},
    {"button.colour", SetFirst<&Skin::button>},
    {"button.colour2", SetSecond<&Skin::button>},
    {"button.hover.fill", SetFill<&Skin::buttonHover>},
    {"button.hover.colour", SetFirst<&Skin::buttonHover>},
    {"button.hover.colour2", SetSecond<&Skin::buttonHover>},
    {"button.pressed.fill", SetFill<&Skin::buttonPressed>},
    {"button.pressed.colour", SetFirst<&Skin::buttonPressed>},
    {"button.pressed.colour2", SetSecond<&Skin::buttonPressed>},
    {"button.text", SetColour<&Skin::buttonText>},
    {"button.border", SetColour<&Skin::buttonBorder>},
    {"button.focus", SetColour<&Skin::buttonFocus>},
    {"button.disabled.text", SetColour<&Skin::buttonDisabledText>},
    {"edit.background", SetColour<&Skin::editBackground>},
    {"edit.text", SetColour<&Skin::editText>},
    {"edit.border", SetColour<&Skin::editBorder>},
    {"edit.focus.border", SetColour<&Skin::editFocusBorder>},
    {"combo.background", SetColour<&Skin::comboBackground>},
    {"combo.text", SetColour<&Skin::comboText>},
    {"combo.button", SetColour<&Skin::comboButton>},
    {"combo.arrow", SetColour<&Skin::comboArrow>},
    {"list.background", SetColour<&Skin::listBackground>},
    {"list.text", SetColour<&Skin::listText>},
};

// Derived from the array, so adding an entry also grows the parser's seen flags.
const std::size_t kKeyCount = sizeof kKeys / sizeof kKeys[0];

}  // namespace skin
