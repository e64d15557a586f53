// Draws images from a readable list: shapes, colours, text and the glyphs of the Fork Awesome icon
// font. The application's images are drawn at @2x as <name>@2x.png; an image with a "file" name and a
// "scale" (the sample pictures of the photo library) is written under that name at that scale.
//   draw_images <list.json> <output folder>

#include <cairo.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

using nlohmann::json;

// Points to pixels when an image gives no scale: a size of [25, 25] becomes a 50 by 50 pixel
// image.
constexpr double kScale = 2;
// This file serves only to map glyph names to code points; drawing finds the font through
// kGlyphFamily.
constexpr const char* kGlyphFont = "/usr/share/fonts/svg/fork-awesome/forkawesome-webfont.svg";
constexpr const char* kGlyphFamily = "forkawesome";
constexpr const char* kTextFamily = "Noto Sans CJK SC";

// Channels run from 0 to 1; alpha is opaque unless given.
struct Color {
    double r = 0, g = 0, b = 0, a = 1;
};

// "#RRGGBB" or "#RRGGBBAA".
Color parseColor(const std::string& text) {
    // The leading character is never checked; std::stoi throws on a pair with no hex digit, and
    // main reports it. For "#FF800080": r 1, g 128/255, b 0, a 128/255.
    if (text.size() != 7 && text.size() != 9) throw std::runtime_error("bad colour " + text);
    auto byte = [&](size_t at) { return std::stoi(text.substr(at, 2), nullptr, 16) / 255.0; };
    return {byte(1), byte(3), byte(5), text.size() == 9 ? byte(7) : 1};
}

void setColor(cairo_t* cr, const json& op, const char* key = "color") {
    // A step with no colour key draws in opaque black.
    Color c = parseColor(op.value(key, std::string("#000000")));
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

// Glyph names to UTF-8 text, read from the font's SVG form, which names every glyph.
std::map<std::string, std::string> readGlyphNames() {
    // A missing or unreadable file leaves the map empty, which main turns into an error.
    std::ifstream in(kGlyphFont);
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string svg = buffer.str();
    std::map<std::string, std::string> names;
    // A glyph counts only when its unicode attribute follows glyph-name with nothing but
    // whitespace between.
    static const std::regex glyph(R"re(glyph-name="([^"]+)"\s+unicode="&#x([0-9a-fA-F]+);")re");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), glyph); it != std::sregex_iterator(); ++it) {
        const auto code = gunichar(std::stoul((*it)[2].str(), nullptr, 16));
        // g_unichar_to_utf8 writes at most 6 bytes and no terminator, so its returned length
        // bounds the string; emplace keeps the first of two equal names.
        char utf8[6];
        names.emplace((*it)[1].str(), std::string(utf8, size_t(g_unichar_to_utf8(code, utf8))));
    }
    return names;
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // The radius is clamped to half the shorter side: w 10, h 4, r 5 gives r 2, so the short ends
    // become half circles.
    r = std::min({r, w / 2, h / 2});
    if (r <= 0) {
        cairo_rectangle(cr, x, y, w, h);
        return;
    }
    // A new sub-path keeps the first arc from being joined by a line to the current point; the
    // corners then follow clockwise from the top right.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// Text centred on a point, in a family at a size in points.
void centredText(cairo_t* cr, const std::string& text, const char* family, double size, bool bold, double cx,
                 double cy) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, family);
    // An absolute size is in the context's units, which the scale set in drawImage turns into
    // pixels.
    pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
    pango_font_description_set_weight(font, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_layout_set_font_description(layout, font);
    // The language steers Pango's choice of fonts and forms for Chinese text.
    pango_context_set_language(pango_layout_get_context(layout), pango_language_from_string("zh-cn"));
    pango_layout_set_text(layout, text.c_str(), -1);
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    // Glyphs centre on their ink, text on its line box.
    const bool glyph = std::string(family) == kGlyphFamily;
    const PangoRectangle& box = glyph ? ink : logical;
    // Subtracting the box's offset puts its centre on the point: ink x 2, width 20 and cx 25 give
    // a start of 13, so the ink spans 15 to 35.
    cairo_move_to(cr, cx - box.x - box.width / 2.0, cy - box.y - box.height / 2.0);
    pango_cairo_show_layout(cr, layout);
    pango_font_description_free(font);
    g_object_unref(layout);
}

void drawOp(cairo_t* cr, const json& op, double w, double h,
            const std::map<std::string, std::string>& glyphs) {
    // An erasing step cuts its shape out of what is drawn (the tab bar tints images as silhouettes).
    cairo_set_operator(cr, op.value("erase", false) ? CAIRO_OPERATOR_CLEAR : CAIRO_OPERATOR_OVER);
    // Returns the point under the key, or the given default when the step has none.
    auto at = [&](const char* key, double dx, double dy) {
        if (!op.contains(key)) return std::pair{dx, dy};
        return std::pair{op[key][0].get<double>(), op[key][1].get<double>()};
    };
    if (op.contains("fill")) {
        setColor(cr, op, "fill");
        // Paints the whole surface; the step has no shape.
        cairo_paint(cr);
    } else if (op.contains("gradient")) {
        Color top = parseColor(op["gradient"][0]), bottom = parseColor(op["gradient"][1]);
        // Runs from top to bottom over the image's height in points.
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
        cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
        cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
        cairo_set_source(cr, p);
        cairo_paint(cr);
        cairo_pattern_destroy(p);
    } else if (op.contains("rect")) {
        const json& r = op["rect"];
        // The rect is x, y, width, height; with no radius the corners are square.
        roundedRect(cr, r[0], r[1], r[2], r[3], op.value("radius", 0.0));
        setColor(cr, op);
        // A stroke value is the line width; without it the shape is filled.
        if (op.contains("stroke")) {
            cairo_set_line_width(cr, op["stroke"].get<double>());
            cairo_stroke(cr);
        } else {
            cairo_fill(cr);
        }
    } else if (op.contains("circle")) {
        const json& c = op["circle"];
        cairo_new_sub_path(cr);
        // The circle is centre x, centre y, radius.
        cairo_arc(cr, c[0], c[1], c[2], 0, 2 * M_PI);
        setColor(cr, op);
        if (op.contains("stroke")) {
            cairo_set_line_width(cr, op["stroke"].get<double>());
            cairo_stroke(cr);
        } else {
            cairo_fill(cr);
        }
    } else if (op.contains("polygon")) {
        const json& p = op["polygon"];
        cairo_new_path(cr);
        cairo_move_to(cr, p[0], p[1]);
        // Coordinates are read in pairs after the first; an odd last number is skipped, so [0, 0,
        // 10, 0, 5] draws one edge, to (10, 0).
        for (size_t i = 2; i + 1 < p.size(); i += 2) cairo_line_to(cr, p[i], p[i + 1]);
        cairo_close_path(cr);
        setColor(cr, op);
        cairo_fill(cr);
    } else if (op.contains("line")) {
        const json& l = op["line"];
        cairo_new_path(cr);
        cairo_move_to(cr, l[0], l[1]);
        for (size_t i = 2; i + 1 < l.size(); i += 2) cairo_line_to(cr, l[i], l[i + 1]);
        // Lines are 1 point wide unless given, with round ends and joins.
        cairo_set_line_width(cr, op.value("width", 1.0));
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        setColor(cr, op);
        cairo_stroke(cr);
    } else if (op.contains("glyph")) {
        auto it = glyphs.find(op["glyph"].get<std::string>());
        // An unknown name stops the whole run, as the exception reaches main.
        if (it == glyphs.end()) throw std::runtime_error("no glyph " + op["glyph"].get<std::string>());
        auto [x, y] = at("at", w / 2, h / 2);
        setColor(cr, op);
        // A glyph fills the shorter side unless a size is given: a 25 by 30 image gives 25.
        centredText(cr, it->second, kGlyphFamily, op.value("size", std::min(w, h)), false, x, y);
    } else if (op.contains("text")) {
        auto [x, y] = at("at", w / 2, h / 2);
        setColor(cr, op);
        centredText(cr, op["text"].get<std::string>(), kTextFamily, op.value("size", 17.0),
                    op.value("bold", false), x, y);
    } else {
        // When a step holds several known keys, only the first in this chain's order is drawn.
        throw std::runtime_error("unknown drawing step " + op.dump());
    }
}

void drawImage(const json& image, const std::filesystem::path& folder,
               const std::map<std::string, std::string>& glyphs) {
    const std::string name = image.at("name");
    const double w = image.at("size")[0], h = image.at("size")[1];
    const double scale = image.value("scale", kScale);
    // Pixel sizes are rounded: a width of 22.5 at scale 2 gives 45 pixels.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(std::lround(w * scale)),
                                                          int(std::lround(h * scale)));
    cairo_t* cr = cairo_create(surface);
    // From here every drawing step works in points.
    cairo_scale(cr, scale, scale);
    for (const json& op : image.at("draw")) drawOp(cr, op, w, h, glyphs);
    cairo_destroy(cr);
    // A "file" key names the output as given; otherwise the name gets "@2x.png".
    const auto path = folder / image.value("file", name + "@2x.png");
    const cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
    // The surface is freed before the failure is thrown.
    if (status != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

// Fontconfig keeps its caches to the end of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

// Exits with 2 on wrong usage, 1 on any error and 0 once every image is written.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: draw_images <list.json> <output folder>\n");
        return 2;
    }
    try {
        std::ifstream in(argv[1]);
        // Comments are allowed in the list; malformed JSON throws and is reported below.
        const json list = json::parse(in, nullptr, true, /*ignore_comments=*/true);
        const std::filesystem::path folder = argv[2];
        // Succeeds when the folder already exists.
        std::filesystem::create_directories(folder);
        const auto glyphs = readGlyphNames();
        if (glyphs.empty()) throw std::runtime_error(std::string("no glyphs in ") + kGlyphFont);
        // The list is an array of images; the first failing image stops the run, leaving those
        // before it written.
        for (const json& image : list) drawImage(image, folder, glyphs);
        std::printf("%zu images drawn into %s\n", list.size(), folder.c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "draw_images: %s\n", e.what());
        return 1;
    }
    return 0;
}
