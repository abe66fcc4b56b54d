// The update client's message box with German text, drawn with the demo font, against its
// reference picture.
#include <gtest/gtest.h>

#include "engine/frame/src/textbox.h"
#include "engine/gfx/src/obj/gfxobj16.h"
#include "engine/gfx/src/txt/strfmt.h"
#include "tests/ui/screen_fixture.h"

namespace {

using TextboxShotTest = ScreenTest;

TEST_F(TextboxShotTest, GermanLinesLookLikeTheirReference) {
  // The box as the update client makes it: 400 x 200 on a 600 x 300 picture, limit 30, spacing 4.
  GFXOBJ16 picture;
  GFXOBJ16_Init(&picture);
  ASSERT_EQ(GFXOBJ16_Create(&picture, 0, 0, 600, 300, 0), 0);
  STRFMT style;
  style.SetFont(&font);
  style.SetColours(0xFFFF, 0);
  SIMPLE_TEXTBOX box(&picture, 0, 0, 400, 200, &style, 30, 4);
  for (const char* line : {"Verbindung zum Paketserver wird aufgebaut ...", "Anmeldung erfolgreich.",
                           "Versionsdaten \xFC" "bertragen.", "Paketliste empfangen: 3 Pakete fehlen.",
                           "  Paket 1: Stra\xDF" "enkarten (\xC4nderungen vom M\xE4rz)",
                           "  Paket 2: Gr\xFC\xDF" "e und Gespr\xE4" "che",
                           "  Paket 3: \xD6" "ffnungszeiten, \xDC" "bersicht",
                           "Lade Paket 1 ...", "Paket 1 empfangen (1.234.567 Bytes).",
                           "Lade Paket 2 ...", "Keine Antwort seit 10 Sekunden \x96 bitte warten.",
                           "Paket 2 empfangen.", "Installation l\xE4uft: \xE4\xF6\xFC \xC4\xD6\xDC \xDF",
                           "Fertig. Sch\xF6nen Gru\xDF!"}) {
    ASSERT_EQ(box.AppendMessage(line, 1), 0);
  }
  box.Draw();
  // Only text: rows 0 to 214. Of about 5000 text pixels a tenth may move with another FreeType or
  // DejaVu Sans version; the rows below the last line must stay empty.
  ExpectLikeReference(PictureOf(picture), "textbox.png", {{0, 215}}, 500);
  GFXOBJ16_Clear(&picture);
}

}  // namespace
