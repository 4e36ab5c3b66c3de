// Build step: the layout catalogue's shipped families into the interface's assets. For each family
// it takes the regular, italic, bold and bold italic faces the font package has, Latin and Latin
// Extended subsets, as WOFF2 ("assets/fonts/<package file>.woff2"), and for the Latin subset also the
// TrueType data that the DOCX export embeds, made from the package's WOFF file without loss
// ("assets/fonts/<package file>.ttf"). The module "virtual:layout-fonts" lists every face with its
// unicode range and addresses. A family whose package or regular Latin face is missing stops the
// build.
import { existsSync, readFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import type { Plugin } from "vite";
import { shippedFamilies } from "../finalize/layout/fonts";
import { woffToSfnt } from "./woffToSfnt";

export const LAYOUT_FONTS_MODULE = "virtual:layout-fonts";
const RESOLVED = `\0${LAYOUT_FONTS_MODULE}`;
const PACKAGES = fileURLToPath(new URL("../../node_modules/@fontsource", import.meta.url));

const SUBSETS = ["latin-ext", "latin"] as const;
const WEIGHTS = [400, 700] as const;
const STYLES = ["normal", "italic"] as const;

/** One shipped face file, as the interface reads it from "virtual:layout-fonts". */
export interface ShippedFace {
  family: string;
  weight: (typeof WEIGHTS)[number];
  style: (typeof STYLES)[number];
  subset: (typeof SUBSETS)[number];
  unicodeRange: string;
  /** Address of the WOFF2 file in the app. */
  woff2: string;
  /** Address of the TrueType file in the app (Latin subset only). */
  ttf?: string;
  /** The package file the face comes from, without extension ("lora/files/lora-latin-400-normal"). */
  source: string;
}

export function collectShippedFaces(packages = PACKAGES): ShippedFace[] {
  const faces: ShippedFace[] = [];
  for (const { family, package: name } of shippedFamilies()) {
    const folder = `${packages}/${name}`;
    if (!existsSync(`${folder}/unicode.json`)) throw new Error(`layout fonts: the package of ${family} is missing`);
    const ranges = JSON.parse(readFileSync(`${folder}/unicode.json`, "utf8")) as Record<string, string>;
    for (const subset of SUBSETS)
      for (const weight of WEIGHTS)
        for (const style of STYLES) {
          const file = `${name}-${subset}-${weight}-${style}`;
          if (!existsSync(`${folder}/files/${file}.woff2`) || !ranges[subset]) continue;
          const latin = subset === "latin" && existsSync(`${folder}/files/${file}.woff`);
          faces.push({
            family,
            weight,
            style,
            subset,
            unicodeRange: ranges[subset],
            woff2: `/assets/fonts/${file}.woff2`,
            ...(latin ? { ttf: `/assets/fonts/${file}.ttf` } : {}),
            source: `${name}/files/${file}`,
          });
        }
    if (!faces.some((face) => face.family === family && face.subset === "latin" && face.weight === 400))
      throw new Error(`layout fonts: ${family} has no regular Latin face`);
  }
  return faces;
}

export function layoutFonts(packages = PACKAGES): Plugin {
  let faces: ShippedFace[] | undefined;
  const shipped = () => (faces ??= collectShippedFaces(packages));
  return {
    name: "layout-fonts",
    resolveId(id) {
      return id === LAYOUT_FONTS_MODULE ? RESOLVED : null;
    },
    load(id) {
      return id === RESOLVED ? `export const SHIPPED_FACES = ${JSON.stringify(shipped())};\n` : null;
    },
    generateBundle() {
      for (const face of shipped()) {
        const file = `${packages}/${face.source}`;
        this.emitFile({ type: "asset", fileName: face.woff2.slice(1), source: readFileSync(`${file}.woff2`) });
        if (face.ttf)
          this.emitFile({
            type: "asset",
            fileName: face.ttf.slice(1),
            source: woffToSfnt(readFileSync(`${file}.woff`)),
          });
      }
    },
  };
}
