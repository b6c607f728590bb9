/*
 * Registers the forms' typeface, its substitutes and its default size.
 */
#include "FormFonts.h"

#include "platform/vcl/TApplication.h"

void UseFormFonts()
{
    Application->SetFontSubstitutes(FormFontName, {"IPAPGothic", "Noto Sans CJK JP"});
    Application->SetDefaultFont(FormFontName, 12);
}
