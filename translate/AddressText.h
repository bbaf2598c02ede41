#pragma once

#include <optional>
#include <string>
#include <string_view>

// An add-on page's argument made into the text of a web address.
namespace translate {

// Where the argument goes in the address.
enum class AddressPart {
    Whole, // the argument is the whole address: a '#' starts its fragment
    Query, // the argument lies inside the query: a '#' is data
};

// The argument in UTF-8, the form addresses carry, with the bytes an address cannot carry as they
// stand percent-encoded: blanks, bytes above 0x7F, '"', '<', '>', '\', '^', '`', '{', '|', '}',
// a '#' inside the query, and every '%' that two hexadecimal digits do not follow. Escapes the page
// already wrote ("%20") and the characters that separate fields ('&', '=', '+', '/', '?') stay, so
// that nothing is encoded twice. None when the argument holds a control character (U+0000 to
// U+001F, U+007F): such an address is refused, not repaired.
std::optional<std::string> AddressText(std::u16string_view argument, AddressPart part);

} // namespace translate
