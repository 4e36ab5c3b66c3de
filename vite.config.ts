import { fileURLToPath } from "node:url";
import react from "@vitejs/plugin-react";
import type { Plugin } from "vite";
import { defineConfig } from "vitest/config";
import { layoutFonts } from "./ui/tools/layoutFonts";

const uiRoot = fileURLToPath(new URL("./ui", import.meta.url));
const outDir = fileURLToPath(new URL("./dist", import.meta.url));
const exportLibraries = fileURLToPath(new URL("./ui/finalize/exportLibraries.ts", import.meta.url));

// The DOCX and EPUB chunks belong to every build: the loader module is kept whole, so a loader
// that only a later export reaches is never dropped as unused.
function keepExportChunks(): Plugin {
  return {
    name: "keep-export-chunks",
    transform(code, id) {
      if (id === exportLibraries) return { code, moduleSideEffects: "no-treeshake" };
      return null;
    },
  };
}

// The native build embeds dist/ file by file, so its contents must stay exactly the page, the main
// script, the chunks fetched when first shown, one stylesheet, the icons and the layout fonts' files
// (assets/fonts/): no CSS split, no maps.
export default defineConfig({
  root: uiRoot,
  base: "/",
  plugins: [react(), keepExportChunks(), layoutFonts()],
  build: {
    outDir,
    emptyOutDir: true,
    modulePreload: false,
    cssCodeSplit: false,
    sourcemap: false,
    rolldownOptions: {
      output: {
        entryFileNames: "assets/index-[hash].js",
        chunkFileNames: "assets/index-[hash].js",
        assetFileNames: "assets/index-[hash][extname]",
      },
    },
  },
  test: {
    environment: "jsdom",
    include: ["**/*.test.{ts,tsx}"],
    setupFiles: ["./test/setup.ts"],
    restoreMocks: true,
  },
});
