// The tip viewer's key loop: scrolling, growing and shrinking the text-sized window, the
// help, save and print screens, and leaving back to the games window.
#include "browser.h"

namespace salvari {

namespace {
constexpr std::uint8_t escKey = 27;
constexpr int widest = tipLineWidth;
}  // namespace

void Browser::runViewerKeys() {
    redrawRows = true;
    for (;;) {
        if (viewTop < 1) viewTop = 1;
        if (viewTop > tipLineCount) viewTop = tipLineCount;
        if (redrawRows) paintViewer();
        console.hideCursor();
        lastKey = '0';
        if (clickOn()) console.noSound();
        if (console.keyPressed())
            lastKey = console.readKey();
        else
            waitWithClock();

        switch (lastKey) {
        case 'O':
            viewTop = tipLineCount;
            redrawRows = true;
            break;
        case 'G':
            viewTop = 1;
            redrawRows = true;
            break;
        case 'I':
            viewTop = static_cast<std::int16_t>(viewTop - 5);
            redrawRows = true;
            break;
        case 'Q':
            viewTop = static_cast<std::int16_t>(viewTop + 5);
            redrawRows = true;
            break;
        case 'P':
            // At the last line the move cannot change the view: no repaint, so holding the
            // key there does not flicker.
            redrawRows = viewTop != tipLineCount;
            ++viewTop;
            break;
        case 'H':
            redrawRows = viewTop != 1;
            --viewTop;
            break;
        case 'h':
        case ';':
            showHelp();
            redrawRows = true;
            break;
        case 't':
            printTips();
            redrawRows = true;
            break;
        case 's':
            saveTips();
            redrawRows = true;
            break;
        case '+':
            growViewer();
            break;
        case '-':
            shrinkViewer();
            break;
        default:
            break;
        }
        console.textColor(0);
        if (lastKey == escKey) break;
    }
    leaveViewer();
}

void Browser::growViewer() {
    if (sizeMode != 1 || viewWidth >= widest) return;
    ++viewWidth;
    drawAutoViewerFrame();
    redrawRows = true;
}

void Browser::shrinkViewer() {
    if (sizeMode != 1 || viewWidth <= minViewWidth) return;
    // Both tests use the width before the shrink, and drawListRows still sees the old height.
    if (viewWidth > 50) clearViewerArea();
    if (viewWidth < 61) drawListFrame();
    --viewWidth;
    drawListRows();
    drawAutoViewerFrame();
    redrawRows = true;
}

void Browser::leaveViewer() {
    if (reorderPending) {
        buildAlphaOrder();
        reorderPending = false;
    }
    if (viewWidth > 60)
        clearWorkArea();
    else
        clearViewerArea();
    drawListFrame();
    drawListFooter();
    console.textColor(0);
    lastKey = '.';
    inViewer = false;
}

}  // namespace salvari
