// Where Debian's packages put the installed families' files: regular, bold and italic (absent where
// the family has no such face). The EPUB export reads them to carry the faces the designer showed.

export interface FontFiles {
  regular: string;
  bold?: string;
  italic?: string;
}

export const FONT_FILES: Readonly<Record<string, FontFiles>> = {
  "Charis SIL": {
    regular: "/usr/share/fonts/truetype/charis/CharisSIL-Regular.ttf",
    bold: "/usr/share/fonts/truetype/charis/CharisSIL-Bold.ttf",
    italic: "/usr/share/fonts/truetype/charis/CharisSIL-Italic.ttf",
  },
  "EB Garamond": {
    regular: "/usr/share/fonts/opentype/ebgaramond/EBGaramond12-Regular.otf",
    bold: "/usr/share/fonts/opentype/ebgaramond/EBGaramond12-Bold.otf",
    italic: "/usr/share/fonts/opentype/ebgaramond/EBGaramond12-Italic.otf",
  },
  "TeX Gyre Pagella": {
    regular: "/usr/share/texmf/fonts/opentype/public/tex-gyre/texgyrepagella-regular.otf",
    bold: "/usr/share/texmf/fonts/opentype/public/tex-gyre/texgyrepagella-bold.otf",
    italic: "/usr/share/texmf/fonts/opentype/public/tex-gyre/texgyrepagella-italic.otf",
  },
  "Liberation Serif": {
    regular: "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf",
    bold: "/usr/share/fonts/truetype/liberation2/LiberationSerif-Bold.ttf",
    italic: "/usr/share/fonts/truetype/liberation2/LiberationSerif-Italic.ttf",
  },
  "Baskervald ADF Std": {
    regular: "/usr/share/fonts/truetype/adf/BaskervaldADFStd.otf",
    bold: "/usr/share/fonts/truetype/adf/BaskervaldADFStd-Bold.otf",
    italic: "/usr/share/fonts/truetype/adf/BaskervaldADFStd-Italic.otf",
  },
  P052: {
    regular: "/usr/share/fonts/opentype/urw-base35/P052-Roman.otf",
    bold: "/usr/share/fonts/opentype/urw-base35/P052-Bold.otf",
    italic: "/usr/share/fonts/opentype/urw-base35/P052-Italic.otf",
  },
  "Linux Libertine O": {
    regular: "/usr/share/fonts/opentype/linux-libertine/LinLibertine_R.otf",
    bold: "/usr/share/fonts/opentype/linux-libertine/LinLibertine_RB.otf",
    italic: "/usr/share/fonts/opentype/linux-libertine/LinLibertine_RI.otf",
  },
  "Roboto Slab": {
    regular: "/usr/share/fonts/opentype/roboto/slab/RobotoSlab-Regular.otf",
    bold: "/usr/share/fonts/opentype/roboto/slab/RobotoSlab-Bold.otf",
  },
  "Gentium Book Plus": {
    regular: "/usr/share/fonts/truetype/gentiumplus/GentiumBookPlus-Regular.ttf",
    bold: "/usr/share/fonts/truetype/gentiumplus/GentiumBookPlus-Bold.ttf",
    italic: "/usr/share/fonts/truetype/gentiumplus/GentiumBookPlus-Italic.ttf",
  },
  Cardo: {
    regular: "/usr/share/fonts/truetype/cardo/Cardo104s.ttf",
    bold: "/usr/share/fonts/truetype/cardo/Cardob101.ttf",
    italic: "/usr/share/fonts/truetype/cardo/Cardoi99.ttf",
  },
  Caladea: {
    regular: "/usr/share/fonts/truetype/crosextra/Caladea-Regular.ttf",
    bold: "/usr/share/fonts/truetype/crosextra/Caladea-Bold.ttf",
    italic: "/usr/share/fonts/truetype/crosextra/Caladea-Italic.ttf",
  },
  "Noto Serif": {
    regular: "/usr/share/fonts/truetype/noto/NotoSerif-Regular.ttf",
    bold: "/usr/share/fonts/truetype/noto/NotoSerif-Bold.ttf",
    italic: "/usr/share/fonts/truetype/noto/NotoSerif-Italic.ttf",
  },
  "Old Standard TT": {
    regular: "/usr/share/fonts/truetype/fonts-oldstandard/OldStandard-Regular.ttf",
    bold: "/usr/share/fonts/truetype/fonts-oldstandard/OldStandard-Bold.ttf",
    italic: "/usr/share/fonts/truetype/fonts-oldstandard/OldStandard-Italic.ttf",
  },
  "PT Serif": {
    regular: "/usr/share/fonts/truetype/paratype/PTF55F.ttf",
    bold: "/usr/share/fonts/truetype/paratype/PTF75F.ttf",
    italic: "/usr/share/fonts/truetype/paratype/PTF56F.ttf",
  },
  "GFS Didot": {
    regular: "/usr/share/fonts/opentype/didot/GFSDidot.otf",
    bold: "/usr/share/fonts/opentype/didot/GFSDidotBold.otf",
    italic: "/usr/share/fonts/opentype/didot/GFSDidotItalic.otf",
  },
  "TeX Gyre Schola": {
    regular: "/usr/share/texmf/fonts/opentype/public/tex-gyre/texgyreschola-regular.otf",
    bold: "/usr/share/texmf/fonts/opentype/public/tex-gyre/texgyreschola-bold.otf",
    italic: "/usr/share/texmf/fonts/opentype/public/tex-gyre/texgyreschola-italic.otf",
  },
  Vollkorn: {
    regular: "/usr/share/fonts/truetype/vollkorn/Vollkorn-Regular.ttf",
    bold: "/usr/share/fonts/truetype/vollkorn/Vollkorn-Bold.ttf",
    italic: "/usr/share/fonts/truetype/vollkorn/Vollkorn-Italic.ttf",
  },
  Cabin: {
    regular: "/usr/share/fonts/opentype/cabin/Cabin-Regular.otf",
    bold: "/usr/share/fonts/opentype/cabin/Cabin-Bold.otf",
    italic: "/usr/share/fonts/opentype/cabin/Cabin-Italic.otf",
  },
  Karla: {
    regular: "/usr/share/fonts/truetype/karla/Karla-Regular.otf",
    bold: "/usr/share/fonts/truetype/karla/Karla-Bold.otf",
    italic: "/usr/share/fonts/truetype/karla/Karla-Italic.otf",
  },
  "URW Gothic": {
    regular: "/usr/share/fonts/opentype/urw-base35/URWGothic-Book.otf",
    bold: "/usr/share/fonts/opentype/urw-base35/URWGothic-Demi.otf",
    italic: "/usr/share/fonts/opentype/urw-base35/URWGothic-BookOblique.otf",
  },
  Lato: {
    regular: "/usr/share/fonts/truetype/lato/Lato-Regular.ttf",
    bold: "/usr/share/fonts/truetype/lato/Lato-Bold.ttf",
    italic: "/usr/share/fonts/truetype/lato/Lato-Italic.ttf",
  },
  "TeX Gyre Adventor": {
    regular: "/usr/share/texmf/fonts/opentype/public/tex-gyre/texgyreadventor-regular.otf",
    bold: "/usr/share/texmf/fonts/opentype/public/tex-gyre/texgyreadventor-bold.otf",
    italic: "/usr/share/texmf/fonts/opentype/public/tex-gyre/texgyreadventor-italic.otf",
  },
  Quicksand: {
    regular: "/usr/share/fonts/truetype/quicksand/Quicksand-Regular.ttf",
    bold: "/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf",
  },
  "Open Sans": {
    regular: "/usr/share/fonts/truetype/open-sans/OpenSans-Regular.ttf",
    bold: "/usr/share/fonts/truetype/open-sans/OpenSans-Bold.ttf",
    italic: "/usr/share/fonts/truetype/open-sans/OpenSans-Italic.ttf",
  },
  "PT Sans": {
    regular: "/usr/share/fonts/truetype/paratype/PTS55F.ttf",
    bold: "/usr/share/fonts/truetype/paratype/PTS75F.ttf",
    italic: "/usr/share/fonts/truetype/paratype/PTS56F.ttf",
  },
  Manrope: {
    regular: "/usr/share/fonts/truetype/manrope/Manrope-Regular.ttf",
    bold: "/usr/share/fonts/truetype/manrope/Manrope-Bold.ttf",
  },
  Roboto: {
    regular: "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf",
    bold: "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Bold.ttf",
    italic: "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Italic.ttf",
  },
  "Clear Sans": {
    regular: "/usr/share/fonts/truetype/clear-sans/ClearSans-Regular.ttf",
    bold: "/usr/share/fonts/truetype/clear-sans/ClearSans-Bold.ttf",
    italic: "/usr/share/fonts/truetype/clear-sans/ClearSans-Italic.ttf",
  },
  "Nimbus Sans": {
    regular: "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf",
    bold: "/usr/share/fonts/opentype/urw-base35/NimbusSans-Bold.otf",
    italic: "/usr/share/fonts/opentype/urw-base35/NimbusSans-Italic.otf",
  },
  "Linux Libertine Display O": { regular: "/usr/share/fonts/opentype/linux-libertine/LinLibertine_DR.otf" },
  "Linden Hill": {
    regular: "/usr/share/fonts/truetype/lindenhill/LindenHill.otf",
    italic: "/usr/share/fonts/truetype/lindenhill/LindenHill-Italic.otf",
  },
  "Linux Biolinum O": {
    regular: "/usr/share/fonts/opentype/linux-libertine/LinBiolinum_R.otf",
    bold: "/usr/share/fonts/opentype/linux-libertine/LinBiolinum_RB.otf",
    italic: "/usr/share/fonts/opentype/linux-libertine/LinBiolinum_RI.otf",
  },
  Quattrocento: { regular: "/usr/share/fonts/opentype/quattrocento/Quattrocento-Regular.otf" },
  "Goudy Bookletter 1911": { regular: "/usr/share/fonts/opentype/sortsmill/GoudyBookletter1911.otf" },
};
