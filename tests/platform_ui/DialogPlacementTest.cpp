// Where dialogs open: inside the work area whatever their template or owner
// says, and a framework dialog its initialisation did not place centred on
// its owner.
#include "WindowTestSupport.h"

#include "platform/ui/Dialog.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Metrics.h"

#include "support/DialogTemplateBuilder.h"

#include <string>

namespace {

// The number a dialog template may hold in place of the class name "Button".
constexpr WORD buttonAtom = 0x0080;

// A 200 x 100 unit dialog with a button, placed at (x, y) units.
std::vector<BYTE> DialogBytes(DWORD style, int x, int y)
{
    DialogTemplateBuilder::Font font;
    // The first argument picks the standard template form, not the extended one. The rectangle
    // holds edges, not sizes, so the width and height are added to the corner.
    DialogTemplateBuilder builder(false, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | style,
                                  RECT{x, y, x + 200, y + 100}, u"Placed", &font);
    builder.Item(IDOK, buttonAtom, u"OK", WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, RECT{5, 5, 50, 19});
    return builder.Bytes();
}

struct PlacementCase {
    const char* name;
    RECT owner;
    DWORD style;
    POINT unitsFromOwner;  // the template's corner
    bool framework;        // made by the framework's dialog, else by the dialog manager
    RECT workArea;
    // Set only where a centred dialog fits the work area; where it would stick out, staying inside
    // wins and the centre is not checked.
    bool centredOnOwner;
};

// Each case sets its work area before any window exists, opens one dialog over the owner and
// compares its window rectangle with that area. The area is a system setting that outlasts the
// windows, so TearDown sets it again for the tests that follow.
class DialogPlacement : public testing::TestWithParam<PlacementCase> {
protected:
    void SetUp() override
    {
        const RECT& area = GetParam().workArea;
        // The call takes a plain void pointer for reading and setting alike, hence the cast;
        // setting only reads the rectangle.
        SystemParametersInfoA(SPI_SETWORKAREA, 0, const_cast<RECT*>(&area), 0);
        owner = TestWindows::Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, GetParam().owner, nullptr, 0, 0, "Owner");
    }
    void TearDown() override
    {
        DestroyWindow(owner);
        SystemParametersInfoA(SPI_SETWORKAREA, 0, nullptr, 0);
    }

    TestWindows windows;
    HWND owner = nullptr;
};

TEST_P(DialogPlacement, OpensInsideTheWorkArea)
{
    const PlacementCase& tested = GetParam();
    // The template pointer below looks into this vector, which must therefore outlive the creation
    // of the dialog.
    const std::vector<BYTE> bytes = DialogBytes(tested.style, tested.unitsFromOwner.x, tested.unitsFromOwner.y);
    const auto* dialogTemplate = reinterpret_cast<LPCDLGTEMPLATE>(bytes.data());
    // Declared outside the branch so that the object is still there when its window is destroyed
    // at the end of the test.
    CDialog framework;
    HWND dialog = nullptr;
    if (tested.framework) {
        ASSERT_TRUE(framework.CreateIndirect(dialogTemplate, CWnd::FromHandle(owner)));
        dialog = framework.m_hWnd;
    } else {
        dialog = CreateDialogIndirectParamA(nullptr, dialogTemplate, owner, nullptr, 0);
    }
    ASSERT_NE(dialog, nullptr);
    RECT placed{};
    GetWindowRect(dialog, &placed);
    const RECT& area = tested.workArea;
    EXPECT_GE(placed.left, area.left);
    EXPECT_GE(placed.top, area.top);
    EXPECT_LE(placed.right, area.right);
    EXPECT_LE(placed.bottom, area.bottom);
    if (tested.centredOnOwner) {
        // Halving whole pixels can lose one when a width or height is odd, so the centres may
        // differ by one.
        EXPECT_NEAR((placed.left + placed.right) / 2, (tested.owner.left + tested.owner.right) / 2, 1);
        EXPECT_NEAR((placed.top + placed.bottom) / 2, (tested.owner.top + tested.owner.bottom) / 2, 1);
    }
    DestroyWindow(dialog);
}

constexpr RECT screen{0, 0, 1024, 768};
// Leaves the lowest 40 of the 768 rows to a panel.
constexpr RECT panelBelow{0, 0, 1024, 728};
// The centre is (850, 680), so a dialog centred here crosses the bottom of panelBelow once it is
// more than 96 pixels high: 680 + 48 = 728. The owner itself already reaches below that line.
constexpr RECT nearTheBottomRight{700, 600, 1000, 760};
// The centre is (512, 384), with room on every side, so keeping the dialog on the screen does not
// disturb the centring.
constexpr RECT inTheMiddle{262, 184, 762, 584};

INSTANTIATE_TEST_SUITE_P(
    Owners, DialogPlacement,
    testing::Values(PlacementCase{"TemplatePastTheScreensEdge", nearTheBottomRight, 0, {60, 40}, false, screen, false},
                    PlacementCase{"CentredOnAnOwnerAtTheEdge", nearTheBottomRight, DS_CENTER, {0, 0}, false, screen, false},
                    PlacementCase{"AboveAPanel", nearTheBottomRight, 0, {0, 0}, false, panelBelow, false},
                    PlacementCase{"FrameworkCentresOnItsOwner", inTheMiddle, 0, {0, 0}, true, screen, true},
                    PlacementCase{"FrameworkCentresOnAnOwnerAtTheEdge", nearTheBottomRight, 0, {0, 0}, true, panelBelow,
                                  false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
