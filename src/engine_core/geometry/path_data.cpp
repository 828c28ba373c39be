/*
 * Converts SVG path data text into a PathData and writes a PathData back as text. parse walks the
 * text through a Lexer: a command letter sets the current command, and numbers with no letter
 * before them repeat it. Relative coordinates are resolved against the current point, smooth
 * commands reflect the previous control point, and arcs become cubics through append_arc. Any
 * syntax error is thrown as a ParseFailure, which from_svg catches and returns as the error text
 * with an empty path. to_svg writes each element in absolute form with fixed-notation numbers.
 */
#include "engine_core/geometry/path_data.h"

#include <charconv>
#include <cmath>
#include <numbers>
#include <optional>

namespace zal::core::geometry {

namespace {

constexpr const char* number_error = "Unable to parse a number";
constexpr const char* eof_error = "Unexpected EOF";
constexpr const char* moveto_error = "Uninitialized path (missing moveto command)";
// Error allowed between each arc cubic and the ellipse, in path units; append_arc divides the
// larger radius by it to choose how many pieces an arc is cut into.
constexpr double arc_tolerance = 0.1;

// Thrown anywhere inside parse and caught only in from_svg, so parsing stops at the first error
// and no partial path is returned.
struct ParseFailure {
    std::string message;
};

// The character at the start of `rest` (a whole UTF-8 sequence) named as an unknown command.
ParseFailure unknown_command(std::string_view rest) {
    // The lead byte gives the sequence length: 0xC0 and up is 2 bytes, 0xE0 and up 3, 0xF0 and up
    // 4, anything lower 1; substr stops at the end of the text if fewer bytes remain. `rest` must
    // not be empty.
    size_t length = 1;
    const unsigned char lead = static_cast<unsigned char>(rest[0]);
    if (lead >= 0xF0) length = 4;
    else if (lead >= 0xE0) length = 3;
    else if (lead >= 0xC0) length = 2;
    return ParseFailure{"Unknown command, \"" + std::string(rest.substr(0, length)) + "\""};
}

// The twenty SVG path command letters; upper case is absolute and lower case relative.
bool is_command(char c) {
    switch (c) {
        case 'M': case 'm': case 'L': case 'l': case 'H': case 'h': case 'V': case 'v': case 'C': case 'c':
        case 'S': case 's': case 'Q': case 'q': case 'T': case 't': case 'A': case 'a': case 'Z': case 'z':
            return true;
        default:
            return false;
    }
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
// A number may begin with a sign or a period, so ".5" and "-3" start an implicit repeat of the
// current command.
bool starts_number(char c) { return is_digit(c) || c == '-' || c == '+' || c == '.'; }

class Lexer {
public:
    explicit Lexer(std::string_view text) : text_(text) {}

    void skip_space() {
        while (pos_ < text_.size() && is_space(text_[pos_])) ++pos_;
    }
    // At most one comma is taken, with space on either side; a second comma stays in place and
    // then fails as a number or an unknown command.
    void skip_separator() {
        skip_space();
        if (pos_ < text_.size() && text_[pos_] == ',') {
            ++pos_;
            skip_space();
        }
    }
    bool at_end() const { return pos_ >= text_.size(); }
    char peek() const { return text_[pos_]; }
    std::string_view rest() const { return text_.substr(pos_); }
    void advance() { ++pos_; }

    // A number: sign, digits with at most one period, an optional exponent.
    double number() {
        skip_space();
        if (at_end()) throw ParseFailure{eof_error};
        const size_t start = pos_;
        if (text_[pos_] == '+' || text_[pos_] == '-') ++pos_;
        // Digits before and after the period count together, so ".5" and "5" pass but "." alone
        // fails. A second period ends the number, so "1.5.5" reads as 1.5 then 0.5, the compact
        // form SVG allows.
        size_t digits = 0;
        bool period = false;
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (is_digit(c)) {
                ++digits;
            } else if (c == '.' && !period) {
                period = true;
            } else {
                break;
            }
            ++pos_;
        }
        if (digits == 0) throw ParseFailure{number_error};
        // An 'e' must be followed by a digit after an optional sign; "1e" and "1e+" fail rather
        // than leaving the 'e' behind.
        if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
            ++pos_;
            if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
            if (pos_ >= text_.size() || !is_digit(text_[pos_])) throw ParseFailure{number_error};
            while (pos_ < text_.size() && is_digit(text_[pos_])) ++pos_;
        }
        // from_chars takes no leading '+'.
        const size_t from = text_[start] == '+' ? start + 1 : start;
        double value = 0.0;
        // from_chars must consume exactly the span scanned above; a result that stops early,
        // overflows ("1e999") or is not finite is an error.
        const auto [end, error] = std::from_chars(text_.data() + from, text_.data() + pos_, value);
        if (error != std::errc() || end != text_.data() + pos_ || !std::isfinite(value)) {
            throw ParseFailure{number_error};
        }
        // Trailing space and one comma are consumed so the next argument or command starts at the
        // cursor.
        skip_separator();
        return value;
    }

    // An arc flag is exactly one character, so "11" gives two flags, as in the compact "a5 5 0 11
    // 10 10".
    bool flag() {
        skip_space();
        if (at_end()) throw ParseFailure{eof_error};
        const char c = text_[pos_];
        if (c != '0' && c != '1') throw ParseFailure{number_error};
        ++pos_;
        skip_separator();
        return c == '1';
    }

    Point point() {
        const double x = number();
        const double y = number();
        return {x, y};
    }

private:
    std::string_view text_;
    size_t pos_ = 0;
};

Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
Point operator*(Point a, double s) { return {a.x * s, a.y * s}; }

// The elliptical arc from `from` to `to` (SVG endpoint parameters) as cubics, or nothing
// when it degenerates to a straight line.
bool append_arc(std::vector<PathElement>& out, Point from, Point to, double rx, double ry, double rotation_deg,
                bool large_arc, bool sweep) {
    // Zero or near-zero radii mean a straight line; returning false makes the caller push a
    // LineTo.
    rx = std::fabs(rx);
    ry = std::fabs(ry);
    if (rx < 1e-12 || ry < 1e-12) return false;
    const double phi = rotation_deg * std::numbers::pi / 180.0;
    const double cos_phi = std::cos(phi), sin_phi = std::sin(phi);
    // Half the chord, rotated by minus the rotation into the ellipse's own axes, gives the start
    // point (x1, y1) relative to the chord midpoint; the end point is then (-x1, -y1).
    const Point half = (from - to) * 0.5;
    const double x1 = cos_phi * half.x + sin_phi * half.y;
    const double y1 = -sin_phi * half.x + cos_phi * half.y;
    // lambda above 1 means the radii are too small to reach both points; scaling both by
    // sqrt(lambda) gives the smallest such ellipse, centred on the chord midpoint. Example: rx =
    // ry = 1 from (0,0) to (4,0) gives x1 = -2, lambda = 4, radii 2, centre (2,0).
    const double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
    if (lambda > 1.0) {
        const double grow = std::sqrt(lambda);
        rx *= grow;
        ry *= grow;
    }
    const double rx2 = rx * rx, ry2 = ry * ry;
    const double numerator = rx2 * ry2 - rx2 * y1 * y1 - ry2 * x1 * x1;
    const double denominator = rx2 * y1 * y1 + ry2 * x1 * x1;
    // Clamping at 0 absorbs a slightly negative ratio from rounding after the scaling above; equal
    // flags put the centre on the other side of the chord.
    double coefficient = denominator > 0.0 ? std::sqrt(std::max(0.0, numerator / denominator)) : 0.0;
    if (large_arc == sweep) coefficient = -coefficient;
    const double cx1 = coefficient * rx * y1 / ry;
    const double cy1 = -coefficient * ry * x1 / rx;
    const Point mid = (from + to) * 0.5;
    const Point center{cos_phi * cx1 - sin_phi * cy1 + mid.x, sin_phi * cx1 + cos_phi * cy1 + mid.y};

    const auto angle = [](double ux, double uy, double vx, double vy) {
        return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
    };
    // Angles are taken on the unit circle after dividing by the radii, from the x axis to the
    // start and from the start to the end; atan2 gives a sweep in (-pi, pi], which is shifted by a
    // full turn to follow the sweep flag: negative when it is 0, positive when 1.
    const double start_angle = angle(1.0, 0.0, (x1 - cx1) / rx, (y1 - cy1) / ry);
    double sweep_angle = angle((x1 - cx1) / rx, (y1 - cy1) / ry, (-x1 - cx1) / rx, (-y1 - cy1) / ry);
    if (!sweep && sweep_angle > 0.0) sweep_angle -= 2.0 * std::numbers::pi;
    if (sweep && sweep_angle < 0.0) sweep_angle += 2.0 * std::numbers::pi;
    // Non-finite values fall back to a straight line, like a zero radius.
    if (!std::isfinite(sweep_angle) || !std::isfinite(center.x) || !std::isfinite(center.y)) return false;

    // Enough pieces that each cubic stays within the tolerance of the ellipse.
    const double scaled_error = std::max(rx, ry) / arc_tolerance;
    // At least 3.999999 pieces per full turn, so a sweep of a quarter turn or less takes one
    // cubic; larger radii raise the count by the sixth root. Example: rx = ry = 100 gives (1.1163
    // * 1000)^(1/6) ≈ 3.2, so 3.999999 is used and a half turn takes ceil(1.9999995) = 2 pieces.
    const double per_turn = std::max(std::pow(1.1163 * scaled_error, 1.0 / 6.0), 3.999999);
    const int pieces = std::max(1, int(std::ceil(per_turn * std::fabs(sweep_angle) / (2.0 * std::numbers::pi))));
    const double step = sweep_angle / pieces;
    // Handle length for a circular arc of angle `step`; for a quarter turn it is 4/3 * tan(pi/8) ≈
    // 0.5523. Scaling the ellipse tangent at each end by it gives the two control points.
    const double arm = 4.0 / 3.0 * std::tan(step / 4.0);
    const auto on_ellipse = [&](double theta) {
        const double ex = rx * std::cos(theta), ey = ry * std::sin(theta);
        return Point{center.x + cos_phi * ex - sin_phi * ey, center.y + sin_phi * ex + cos_phi * ey};
    };
    const auto tangent = [&](double theta) {
        const double dx = -rx * std::sin(theta), dy = ry * std::cos(theta);
        return Point{cos_phi * dx - sin_phi * dy, sin_phi * dx + cos_phi * dy};
    };
    double theta = start_angle;
    Point current = from;
    for (int i = 0; i < pieces; ++i) {
        const double next = theta + step;
        // The last piece ends exactly at `to` rather than a computed point, so the element's end
        // matches the parser's current point despite rounding.
        const Point end = i + 1 == pieces ? to : on_ellipse(next);
        out.push_back(CubicTo{current + tangent(theta) * arm, end - tangent(next) * arm, end});
        current = end;
        theta = next;
    }
    return true;
}

// Each pass reads one command letter, or repeats the previous command when a number comes first,
// then consumes that command's argument group.
PathData parse(std::string_view text) {
    Lexer lexer(text);
    PathData path;
    auto& out = path.elements;
    char command = 0;        // the command whose argument groups are being read
    Point current, subpath_start;
    std::optional<Point> cubic_control, quad_control;  // for the smooth forms
    bool reopen = false;  // a close left the next subpath to start at subpath_start
    while (true) {
        lexer.skip_space();
        if (lexer.at_end()) break;
        const char c = lexer.peek();
        if (is_command(c)) {
            command = c;
            lexer.advance();
        } else if (!starts_number(c)) {
            throw unknown_command(lexer.rest());
        } else if (command == 0) {
            throw ParseFailure{moveto_error};
        } else if (command == 'z' || command == 'Z') {
            throw unknown_command(lexer.rest());  // a close takes no arguments
        }
        // `absolute` reads `current` when called, so every point of one command, such as all three
        // of a C, is relative to the point before that command.
        const bool relative = std::islower(static_cast<unsigned char>(command));
        const char upper = char(std::toupper(static_cast<unsigned char>(command)));
        const auto absolute = [&](Point p) { return relative ? current + p : p; };
        // Every command but M needs an earlier element. After Z, a drawing command without its own
        // M first gets a MoveTo to the closed sub-path's start, which is also where Z left
        // `current`.
        if (upper != 'M') {
            if (out.empty()) throw ParseFailure{moveto_error};
            if (reopen) {
                out.push_back(MoveTo{subpath_start});
                reopen = false;
            }
        }
        // Both start empty each pass and become the reflection sources for the next command only,
        // so S and T reflect only straight after C/S or Q/T; otherwise the first control is the
        // current point. Example: after C 0,0 10,0 10,10, an S gets first control (10,20).
        std::optional<Point> next_cubic, next_quad;
        switch (upper) {
            case 'M': {
                reopen = false;
                current = absolute(lexer.point());
                subpath_start = current;
                out.push_back(MoveTo{current});
                // Further coordinate pairs after an M are line-tos of the same relativity; a
                // relative first m is taken from (0,0).
                command = relative ? 'l' : 'L';  // further pairs are line-tos
                break;
            }
            case 'L':
                current = absolute(lexer.point());
                out.push_back(LineTo{current});
                break;
            case 'H': {
                const double x = lexer.number();
                current = {relative ? current.x + x : x, current.y};
                out.push_back(LineTo{current});
                break;
            }
            case 'V': {
                const double y = lexer.number();
                current = {current.x, relative ? current.y + y : y};
                out.push_back(LineTo{current});
                break;
            }
            case 'C': {
                const Point c1 = absolute(lexer.point()), c2 = absolute(lexer.point()), to = absolute(lexer.point());
                out.push_back(CubicTo{c1, c2, to});
                next_cubic = c2;
                current = to;
                break;
            }
            case 'S': {
                const Point c1 = cubic_control ? current * 2.0 - *cubic_control : current;
                const Point c2 = absolute(lexer.point()), to = absolute(lexer.point());
                out.push_back(CubicTo{c1, c2, to});
                next_cubic = c2;
                current = to;
                break;
            }
            case 'Q': {
                const Point control = absolute(lexer.point()), to = absolute(lexer.point());
                out.push_back(QuadTo{control, to});
                next_quad = control;
                current = to;
                break;
            }
            case 'T': {
                const Point control = quad_control ? current * 2.0 - *quad_control : current;
                const Point to = absolute(lexer.point());
                out.push_back(QuadTo{control, to});
                next_quad = control;
                current = to;
                break;
            }
            case 'A': {
                const double rx = lexer.number(), ry = lexer.number(), rotation = lexer.number();
                const bool large_arc = lexer.flag(), sweep = lexer.flag();
                const Point to = absolute(lexer.point());
                // Identical end points draw nothing; a flat ellipse is a straight line.
                if (!(to == current) && !append_arc(out, current, to, rx, ry, rotation, large_arc, sweep)) {
                    out.push_back(LineTo{to});
                }
                current = to;
                break;
            }
            default:  // 'Z'
                out.push_back(ClosePath{});
                // The current point returns to the sub-path start, and relative commands continue
                // from there.
                current = subpath_start;
                reopen = true;
                break;
        }
        cubic_control = next_cubic;
        quad_control = next_quad;
    }
    return path;
}

void append_number(std::string& out, double value) {
    char buffer[400];
    // With fixed format and no precision, to_chars writes the shortest digits that read back to
    // the same value, never an exponent: 1e21 becomes 22 digits and 0.1 stays "0.1". The largest
    // and smallest doubles in this form take a few hundred characters, which the buffer holds.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    out.append(buffer, result.ptr);
}

void append_point(std::string& out, Point p) {
    append_number(out, p.x);
    out += ',';
    append_number(out, p.y);
}

}  // namespace

// Only ParseFailure is caught; then the path is empty and `error` holds its message, which is
// never empty, so ok() is false.
PathParse PathData::from_svg(std::string_view text) {
    try {
        return PathParse{parse(text), {}};
    } catch (ParseFailure& failure) {
        return PathParse{{}, std::move(failure.message)};
    }
}

std::string PathData::to_svg() const {
    std::string text;
    for (const PathElement& element : elements) {
        // Elements are joined by one space, with no separator between a letter and its first
        // number, e.g. "M0,0 L10,0 Z".
        if (!text.empty()) text += ' ';
        if (const auto* move = std::get_if<MoveTo>(&element)) {
            text += 'M';
            append_point(text, move->to);
        } else if (const auto* line = std::get_if<LineTo>(&element)) {
            text += 'L';
            append_point(text, line->to);
        } else if (const auto* quad = std::get_if<QuadTo>(&element)) {
            text += 'Q';
            append_point(text, quad->control);
            text += ' ';
            append_point(text, quad->to);
        } else if (const auto* cubic = std::get_if<CubicTo>(&element)) {
            text += 'C';
            append_point(text, cubic->control1);
            text += ' ';
            append_point(text, cubic->control2);
            text += ' ';
            append_point(text, cubic->to);
        } else {
            text += 'Z';
        }
    }
    return text;
}

}  // namespace zal::core::geometry
