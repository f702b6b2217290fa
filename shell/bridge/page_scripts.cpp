/*
 * Builds the scripts injected into app pages. bridge_script writes a prelude of constants, each
 * made into a JavaScript literal through JSON, and then appends a fixed body. On any other origin
 * the body returns at once. Otherwise it defines a frozen, non-configurable window.__QUILLON__
 * whose invoke posts a text envelope to the call endpoint and settles on the reply's ok flag.
 * click_script calls that invoke, so it needs the bridge to be in place first.
 */
#include "bridge/page_scripts.hpp"

#include <nlohmann/json.hpp>

#include "bridge/refused_calls.hpp"
#include "common/shell_protocol.hpp"

namespace quillon::shell {

namespace {
// Built-ins are taken before any page script runs, so a page cannot swap them under the bridge.
// The envelope is put together as text: the page's toJSON, getters and prototypes never see the
// object that holds the key, and the fetch options have no prototype to read through.
constexpr std::string_view kBridgeBody = R"JS(
  if (window.location.origin !== appOrigin) return;
  const post = window.fetch.bind(window);
  const stringify = JSON.stringify;
  const encode = encodeURIComponent;
  const toText = String;
  const isBytes = (value) => value instanceof ArrayBuffer || ArrayBuffer.isView(value);
  const toBase64 = (value) => {
    const bytes = value instanceof ArrayBuffer
      ? new Uint8Array(value)
      : new Uint8Array(value.buffer, value.byteOffset, value.byteLength);
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return btoa(text);
  };
  const argsText = (args) => {
    if (isBytes(args)) return ',"bytes":' + stringify(toBase64(args));
    const text = stringify(args);
    return text === undefined ? '' : ',"args":' + text;
  };
  const invoke = (command, args = {}) => {
    const name = toText(command);
    const body = head + stringify(name) + argsText(args) + '}';
    // Each character is a byte or more: a call this long is refused before it leaves the page.
    if (body.length > largest) return Promise.reject(tooLarge);
    return post(endpoint + encode(name), { __proto__: null, method: 'POST', body })
      .then((response) => response.json())
      .then((reply) => (reply.ok ? reply.value : Promise.reject(reply.value)));
  };
  Object.defineProperty(window, '__QUILLON__', {
    value: Object.freeze({ invoke }),
    writable: false,
    configurable: false,
    enumerable: false,
  });
})();
)JS";

// Acts only on primary clicks that are not already prevented and have no Meta or Alt. The anchor
// may be anywhere in the composed path, so links in shadow roots count, and SVG anchors are
// resolved from baseVal. Navigation is cancelled and the address handed to the opener only for a
// _blank target or a held Ctrl/Shift, and only for an http, https, mailto or tel address.
constexpr std::string_view kClickScript = R"JS((() => {
  const schemes = ['http:', 'https:', 'mailto:', 'tel:'];
  const addressOf = (link) => {
    const href = link.href;
    if (typeof href === 'string') return href;
    return href && typeof href.baseVal === 'string' && href.baseVal !== ''
      ? new URL(href.baseVal, document.baseURI).href
      : '';
  };
  window.addEventListener('click', (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    const link = event.composedPath().find(
      (node) => typeof node.nodeName === 'string' && node.nodeName.toUpperCase() === 'A');
    if (!link) return;
    const address = addressOf(link);
    if (!address) return;
    const target = typeof link.target === 'string' ? link.target : link.target && link.target.baseVal;
    if (target !== '_blank' && !event.ctrlKey && !event.shiftKey) return;
    let url;
    try {
      url = new URL(address);
    } catch {
      return;
    }
    if (!schemes.includes(url.protocol)) return;
    event.preventDefault();
    window.__QUILLON__.invoke('plugin:opener|open_url', { url: address }).catch(() => {});
  });
})();
)JS";
}  // namespace

std::string bridge_script(std::string_view invoke_key) {
  // The key goes through JSON, so a quote or backslash stays inside its string. With key abc,
  // invoke('open', {a: 1}) sends {"key":"abc","cmd":"open","args":{"a":1}}.
  const std::string head = "{\"key\":" + nlohmann::json(std::string(invoke_key)).dump() + ",\"cmd\":";
  std::string script = "(() => {\n  const head = ";
  // Dumped a second time, so the script receives the JSON text above as one string literal.
  script += nlohmann::json(head).dump();
  script += ";\n  const endpoint = ";
  script += nlohmann::json(std::string(protocol::kIpcEndpoint)).dump();
  script += ";\n  const largest = ";
  // A bare number literal, compared in the page against the body's length in UTF-16 units.
  script += std::to_string(protocol::kLargestCallBytes);
  script += ";\n  const tooLarge = ";
  // The page rejects an oversized call with the same text the shell would send back.
  script += nlohmann::json(too_large_reply()).dump();
  script += ";\n  const appOrigin = ";
  script += nlohmann::json(std::string(protocol::kAppOrigin)).dump();
  // The prelude opens an arrow function that the body's last line closes and calls, so the two
  // must change together.
  script += ";";
  script += kBridgeBody;
  return script;
}

// A view of a constant, valid for the whole run.
std::string_view click_script() { return kClickScript; }

}  // namespace quillon::shell
