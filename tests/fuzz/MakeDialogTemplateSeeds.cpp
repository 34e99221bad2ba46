// Writes the seed corpus of the dialog template reader: both forms, with and
// without a font, controls of predefined and named classes.
#include "SeedFolder.h"

#include "support/DialogTemplateBuilder.h"

int main(int argc, char** argv) {
    const std::filesystem::path folder = SeedFolder(argc, argv);
    if (folder.empty())
        return 2;
    DialogTemplateBuilder::Font font;
    for (bool extended : {false, true}) {
        DialogTemplateBuilder dialog(extended, 0x80C80080, RECT{0, 0, 209, 166}, u"Select Icon", &font);
        dialog.Item(28029, WORD(0x0082), u"Select &Icon:", 0x50000000, RECT{7, 7, 202, 15})
            .Item(28027, u"ListBox", u"", 0x50A10351, RECT{7, 17, 202, 137}, {0xAA, 0xBB})
            .Item(1, WORD(0x0080), u"OK", 0x50010001, RECT{44, 144, 94, 158});
        WriteSeed(folder / (extended ? "extended" : "standard"), dialog.Bytes());
    }
    DialogTemplateBuilder bare(false, 0x80000000, RECT{0, 0, 10, 10}, u"", nullptr);
    WriteSeed(folder / "bare", bare.Bytes());
    // A class name longer in the code page than in the template.
    DialogTemplateBuilder wide(false, 0x80000000, RECT{0, 0, 10, 10}, u"", nullptr);
    const std::u16string euros(200, u'\u20AC');
    wide.Item(1, euros.c_str(), u"", 0x50000000, RECT{0, 0, 10, 10});
    WriteSeed(folder / "wide-class", wide.Bytes());
    return 0;
}
