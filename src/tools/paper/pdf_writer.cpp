#include "tools/paper/pdf_writer.h"

#include <cstdio>
#include <hpdf.h>
#include <stdexcept>

#include "platform/cp437.h"

namespace {

constexpr float fontSize = 10.5f;
constexpr float cellWidth = 0.6f * fontSize;   // every Courier glyph is 600/1000 wide
constexpr float margin = 36;

struct Geometry {
    float width, height, left, top, pitch;
};

Geometry geometryOf(PaperSize size) {
    Geometry g{};
    g.width = size == PaperSize::a4 ? 595.276f : 612;
    g.height = size == PaperSize::a4 ? 841.89f : 792;
    g.left = (g.width - paperColumns * cellWidth) / 2;
    g.top = g.height - margin;
    g.pitch = (g.height - 2 * margin) / linesPerSheet;
    return g;
}

// The byte that Courier in WinAnsiEncoding draws for a code page 437 byte, or 0 when it has none.
unsigned char courierByteFor(unsigned char byte) {
    char32_t glyph = cp437Glyph(byte);
    if (glyph >= 0x20 && glyph <= 0x7E) return static_cast<unsigned char>(glyph);
    if (glyph >= 0xA1 && glyph <= 0xFF) return static_cast<unsigned char>(glyph);
    if (glyph == 0x0192) return 0x83;   // the florin sign
    if (glyph == 0x2219) return 0xB7;   // the bullet operator, as a middle dot
    return 0;
}

// Arms of the box-drawing characters 179 to 218: up, down, left, right; 1 single, 2 double.
constexpr const char* boxArms[] = {
    "1100", "1110", "1120", "2210", "0210", "0120", "2220", "2200", "0220", "2020",
    "2010", "1020", "0110", "1001", "1011", "0111", "1101", "0011", "1111", "1102",
    "2201", "2002", "0202", "2022", "0222", "2202", "0022", "2222", "1022", "2011",
    "0122", "0211", "2001", "1002", "0102", "0201", "2211", "1122", "1010", "0101",
};

struct Writer {
    HPDF_Doc pdf = nullptr;
    HPDF_Page page = nullptr;
    HPDF_Font regular = nullptr, bold = nullptr;
    Geometry g{};
    HPDF_STATUS failure = 0;
};

void noteFailure(HPDF_STATUS error, HPDF_STATUS, void* data) {
    Writer* writer = static_cast<Writer*>(data);
    if (writer->failure == 0) writer->failure = error;
}

float cellX(const Writer& w, std::size_t column) { return w.g.left + column * cellWidth; }
float cellBottom(const Writer& w, std::size_t row) { return w.g.top - (row + 1) * w.g.pitch; }
float baseline(const Writer& w, std::size_t row) { return cellBottom(w, row) + 0.25f * w.g.pitch; }

// Where a stroke of an arm starts, measured from the centre along the arm: a double line stops
// at a double arm beside it, meets a single one, and closes a corner where nothing is beside it.
float strokeStart(const char* arms, int arm, int side, float gap) {
    constexpr int oppositeOf[4] = {1, 0, 3, 2};
    constexpr int sideArms[4][2] = {{2, 3}, {2, 3}, {1, 0}, {1, 0}};   // left/right, below/above
    auto weight = [&](int a) { return arms[a] - '0'; };
    int beside = weight(sideArms[arm][side]), across = weight(sideArms[arm][1 - side]);
    if (weight(arm) == 2) {
        if (beside == 2) return gap;
        if (beside == 1) return 0;
        return across == 2 ? -gap : 0;
    }
    int doubles = (beside == 2) + (across == 2);
    if (doubles == 2) return gap;
    if (doubles == 1 && weight(oppositeOf[arm]) == 0) return -gap;
    return 0;
}

void drawBox(Writer& w, float x, float y, const char* arms) {
    constexpr float toward[4][2] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}};
    float cx = x + cellWidth / 2, cy = y + w.g.pitch / 2, gap = 0.12f * fontSize;
    float ends[4][2] = {{cx, y + w.g.pitch}, {cx, y}, {x, cy}, {x + cellWidth, cy}};
    HPDF_Page_SetLineWidth(w.page, 0.5f);
    for (int arm = 0; arm < 4; ++arm) {
        int weight = arms[arm] - '0';
        bool vertical = arm < 2;
        for (int stroke = 0; stroke < weight; ++stroke) {
            // Stroke 0 lies left of (or below) the arm's axis, stroke 1 right of (or above) it.
            int side = weight == 2 ? stroke : 0;
            float offset = weight == 2 ? (stroke == 0 ? -gap : gap) : 0;
            float dx = vertical ? offset : 0, dy = vertical ? 0 : offset;
            float start = strokeStart(arms, arm, side, gap);
            HPDF_Page_MoveTo(w.page, cx + toward[arm][0] * start + dx,
                             cy + toward[arm][1] * start + dy);
            HPDF_Page_LineTo(w.page, ends[arm][0] + dx, ends[arm][1] + dy);
        }
    }
    HPDF_Page_Stroke(w.page);
}

void fillRect(Writer& w, float x, float y, float width, float height, float gray) {
    HPDF_Page_SetGrayFill(w.page, gray);
    HPDF_Page_Rectangle(w.page, x, y, width, height);
    HPDF_Page_Fill(w.page);
    HPDF_Page_SetGrayFill(w.page, 0);
}

// Characters Courier cannot show: box drawing as lines, blocks and shades as fills, the rest as
// an empty frame the size of a capital letter.
void drawGraphic(Writer& w, std::size_t row, std::size_t column, unsigned char byte) {
    float x = cellX(w, column), y = cellBottom(w, row), h = w.g.pitch, cw = cellWidth;
    if (byte >= 179 && byte <= 218) return drawBox(w, x, y, boxArms[byte - 179]);
    switch (byte) {
    case 176: return fillRect(w, x, y, cw, h, 0.75f);
    case 177: return fillRect(w, x, y, cw, h, 0.5f);
    case 178: return fillRect(w, x, y, cw, h, 0.25f);
    case 219: return fillRect(w, x, y, cw, h, 0);
    case 220: return fillRect(w, x, y, cw, h / 2, 0);
    case 221: return fillRect(w, x, y, cw / 2, h, 0);
    case 222: return fillRect(w, x + cw / 2, y, cw / 2, h, 0);
    case 223: return fillRect(w, x, y + h / 2, cw, h / 2, 0);
    case 254: return fillRect(w, x + 0.2f * cw, y + 0.3f * h, 0.6f * cw, 0.4f * h, 0);
    default: break;
    }
    float base = baseline(w, row);
    HPDF_Page_SetLineWidth(w.page, 0.4f);
    HPDF_Page_Rectangle(w.page, x + 0.15f * cw, base, 0.7f * cw, 0.6f * fontSize);
    HPDF_Page_Stroke(w.page);
}

void drawText(Writer& w, HPDF_Font font, std::size_t row, const std::string& layer) {
    std::size_t first = layer.find_first_not_of(' ');
    if (first == std::string::npos) return;
    std::size_t last = layer.find_last_not_of(' ');
    std::string text = layer.substr(first, last - first + 1);
    HPDF_Page_BeginText(w.page);
    HPDF_Page_SetFontAndSize(w.page, font, fontSize);
    HPDF_Page_TextOut(w.page, cellX(w, first), baseline(w, row), text.c_str());
    HPDF_Page_EndText(w.page);
}

void drawLine(Writer& w, std::size_t row, const PaperLine& line) {
    // Overstruck characters are drawn layer over layer in the same cells, as the ink falls.
    for (std::size_t layer = 0; layer < PaperCell{}.strokes.size(); ++layer) {
        std::string plain(line.size(), ' '), heavy(line.size(), ' ');
        for (std::size_t column = 0; column < line.size(); ++column) {
            const PaperCell& cell = line[column];
            if (layer >= cell.strokeCount) continue;
            unsigned char courier = courierByteFor(cell.strokes[layer]);
            if (courier == 0) drawGraphic(w, row, column, cell.strokes[layer]);
            else (cell.bold ? heavy : plain)[column] = static_cast<char>(courier);
        }
        drawText(w, w.regular, row, plain);
        drawText(w, w.bold, row, heavy);
    }
    float underlineY = baseline(w, row) - 0.12f * fontSize;
    HPDF_Page_SetLineWidth(w.page, 0.06f * fontSize);
    bool any = false;
    for (std::size_t start = 0; start < line.size();) {
        if (!line[start].underlined) {
            ++start;
            continue;
        }
        std::size_t end = start;
        while (end < line.size() && line[end].underlined) ++end;
        HPDF_Page_MoveTo(w.page, cellX(w, start), underlineY);
        HPDF_Page_LineTo(w.page, cellX(w, end), underlineY);
        any = true;
        start = end;
    }
    if (any) HPDF_Page_Stroke(w.page);
}

void newSheet(Writer& w, PaperSize size) {
    w.page = HPDF_AddPage(w.pdf);
    HPDF_Page_SetSize(w.page, size == PaperSize::a4 ? HPDF_PAGE_SIZE_A4 : HPDF_PAGE_SIZE_LETTER,
                      HPDF_PAGE_PORTRAIT);
}

std::string savedBytes(Writer& w) {
    if (HPDF_SaveToStream(w.pdf) != HPDF_OK) return {};
    std::string bytes;
    HPDF_ResetStream(w.pdf);
    for (;;) {
        HPDF_BYTE buffer[65536];
        HPDF_UINT32 size = sizeof buffer;
        HPDF_STATUS status = HPDF_ReadFromStream(w.pdf, buffer, &size);
        bytes.append(reinterpret_cast<const char*>(buffer), size);
        if (status == HPDF_STREAM_EOF) break;
        if (status != HPDF_OK) return {};
    }
    w.failure = 0;   // the end of the stream is reported as an error too
    return bytes;
}

}   // namespace

std::string paperToPdf(const Paper& paper, PaperSize size) {
    Writer w;
    w.g = geometryOf(size);
    w.pdf = HPDF_New(noteFailure, &w);
    if (w.pdf == nullptr) throw std::runtime_error("the PDF library could not start");
    HPDF_SetCompressionMode(w.pdf, HPDF_COMP_ALL);
    HPDF_SetInfoAttr(w.pdf, HPDF_INFO_CREATOR, "quintaro-paper");
    w.regular = HPDF_GetFont(w.pdf, "Courier", "WinAnsiEncoding");
    w.bold = HPDF_GetFont(w.pdf, "Courier-Bold", "WinAnsiEncoding");
    for (const PaperPage& page : paper) {
        for (std::size_t row = 0; row < page.lines.size() || row == 0; ++row) {
            if (row % linesPerSheet == 0) newSheet(w, size);
            if (row < page.lines.size()) drawLine(w, row % linesPerSheet, page.lines[row]);
        }
    }
    if (paper.empty()) newSheet(w, size);
    std::string bytes = w.failure == 0 ? savedBytes(w) : std::string();
    HPDF_STATUS failure = w.failure;
    HPDF_Free(w.pdf);
    if (bytes.empty() || failure != 0) {
        char message[64];
        std::snprintf(message, sizeof message, "the PDF library failed (error 0x%04lX)",
                      static_cast<unsigned long>(failure));
        throw std::runtime_error(message);
    }
    return bytes;
}
