// The layout fonts' shipped faces, listed by the build step (ui/tools/layoutFonts.ts).
declare module "virtual:layout-fonts" {
  export const SHIPPED_FACES: readonly import("../../tools/layoutFonts").ShippedFace[];
}
