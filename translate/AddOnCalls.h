#pragma once

#include <string>
#include <string_view>

// What the add-on's two exports answer, without the C interface around them. Both run on the
// calling thread and keep nothing between calls.
namespace translate {

// The reply to a request to the address, decoded from code page 936 whatever the server's
// charset (undecodable bytes become U+FFFD): the body for status 200, a message for a failed
// transfer, else empty. An address that is no http or https address, or that holds a control
// character, sends nothing and gives empty.
std::u16string GetUrlReply(std::u16string_view address);

// The translation service's reply to the query, the page's part of a translation request: the
// request goes to the service's address, "/", the key, "/texttranslate?wl_srcenc=utf-8&" and the
// query. Empty, with nothing sent, when the service or its key is not configured or the query
// holds a control character.
std::u16string TransTextReply(std::u16string_view query);

} // namespace translate
