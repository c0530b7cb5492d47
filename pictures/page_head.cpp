// The head and the style sheet of the pages of pictures.
#include "pictures/page_head.h"

namespace tembris {

namespace {

// Each picture carries its own max-width:100% in its bytes, which would shrink it (and its
// numbers) to a phone's width; here it keeps its size and its box scrolls instead.
constexpr std::string_view style_sheet =
    "*,*::before,*::after{box-sizing:border-box}"
    "body{font-family:sans-serif;background:#fff;color:#1b2a41;margin:2em;line-height:1.4;"
    "overflow-wrap:anywhere}"
    "@media (max-width:40em){body{margin:1em .8em}}"
    "h1{font-size:1.6em}h2{margin-top:2em;border-bottom:1px solid #ccc}"
    "figure{margin:1.5em 0;max-width:100%;overflow-x:auto}"
    "figcaption{margin-bottom:.4em;max-width:60em}"
    "svg{display:block;max-width:none!important;height:auto}code{font-family:monospace}"
    ".warning{background:#fdecea;border-left:4px solid #c0392b;padding:.5em 1em}"
    "table{border-collapse:collapse;display:block;max-width:100%;overflow-x:auto}"
    "td,th{border:1px solid #ddd;padding:.3em .6em;vertical-align:top;text-align:left;"
    "overflow-wrap:normal}td{white-space:nowrap}"
    "td.pictures{white-space:normal;width:100%}td figure{margin:.2em 0;overflow:visible}"
    "td figcaption{font-size:.85em;margin:0}";

}  // namespace

std::string_view page_style() { return style_sheet; }

std::string page_head(std::string_view title) {
    std::string out =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
    out += title;
    out += "</title>\n<style>";
    out += style_sheet;
    out += "</style>\n</head>\n";
    return out;
}

}  // namespace tembris
