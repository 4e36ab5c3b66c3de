// The exported files opened in the tools that read them (epubcheck, LibreOffice, pdftotext, pandoc).
// A run of its own after the unit tests: those processes would crowd the unit tests' time limits.
import { defineConfig } from "vitest/config";
import base from "./vite.config";

export default defineConfig({
  ...base,
  test: { ...base.test, include: ["finalize/export/readers.spec.ts"], testTimeout: 60_000 },
});
