/*
 * Reads points, sizes and rectangles from brace text such as "{10,20}". One scanner collects the
 * numbers and checks their count, two or four, and the public functions only pack them into their
 * type; malformed text gives an empty optional.
 */
#include "engine/io/GeometryStrings.h"

#include "engine/base/ParseNumber.h"

#include <cctype>
#include <cmath>
#include <vector>

namespace engine {

namespace {
// Reads `count` numbers from text of nested braces and commas, where the braces must balance and
// frame the numbers in the shape atlases use: "{a,b}" or "{{a,b},{c,d}}".
std::optional<std::vector<float>> numbersIn(const std::string& text, std::size_t count) {
    std::vector<float> numbers;
    int depth = 0;
    std::size_t i = 0;
    // True only after an opening brace or a comma, so "{1 2}" is refused at the 2.
    bool expectNumber = false;
    while (i < text.size()) {
        const char c = text[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '{') {
            ++depth;
            ++i;
            expectNumber = true;
        } else if (c == '}') {
            // Checked at once, so that "}1,2{" fails even though its braces balance in number.
            if (--depth < 0) {
                return std::nullopt;
            }
            ++i;
            expectNumber = false;
        } else if (c == ',') {
            ++i;
            expectNumber = true;
        } else {
            if (!expectNumber || depth == 0) {
                return std::nullopt;
            }
            const ParsedNumber<float> number = parseNumberPrefix<float>(std::string_view(text).substr(i));
            // Zero length means no number starts here and would leave i standing still; infinities
            // and NaN are refused too.
            if (number.length == 0 || !std::isfinite(number.value)) {
                return std::nullopt;
            }
            numbers.push_back(number.value);
            i += number.length;
            expectNumber = false;
        }
    }
    // "{{1,2},{3,4}}" takes depth through 1, 2, 1, 2, 1, 0 and gives four numbers.
    if (depth != 0 || numbers.size() != count) {
        return std::nullopt;
    }
    return numbers;
}
}  // namespace

std::optional<Vec2> pointFromString(const std::string& text) {
    const auto numbers = numbersIn(text, 2);
    if (!numbers) {
        return std::nullopt;
    }
    return Vec2((*numbers)[0], (*numbers)[1]);
}

std::optional<Size> sizeFromString(const std::string& text) {
    const auto numbers = numbersIn(text, 2);
    if (!numbers) {
        return std::nullopt;
    }
    return Size((*numbers)[0], (*numbers)[1]);
}

std::optional<Rect> rectFromString(const std::string& text) {
    const auto numbers = numbersIn(text, 4);
    if (!numbers) {
        return std::nullopt;
    }
    return Rect((*numbers)[0], (*numbers)[1], (*numbers)[2], (*numbers)[3]);
}

}  // namespace engine
