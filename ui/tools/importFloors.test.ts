// @vitest-environment node
// The lint configuration holds the floors: each case is one import in one place, linted with the
// committed configuration as the test command lints the tree.
import { ESLint } from "eslint";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { beforeAll, describe, expect, it } from "vitest";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
// The cases lint text under paths that need not exist, which the typed project cannot load; the
// floors need no types, so the one typed rule is left out here.
const eslint = new ESLint({
  cwd: root,
  overrideConfig: {
    files: ["ui/**/*.{ts,tsx}"],
    languageOptions: { parserOptions: { projectService: false } },
    rules: { "@typescript-eslint/no-floating-promises": "off" },
  },
});

async function findings(file: string, code: string): Promise<string[]> {
  const [result] = await eslint.lintText(code, { filePath: `${root}/${file}` });
  return result.messages.map((message) => message.ruleId ?? message.message);
}

// The purity rules and the floors between folders are two rules, so a finding names which one held.
const PURE = "no-restricted-imports";
const FLOOR = "@typescript-eslint/no-restricted-imports";

describe("import floors", () => {
  // The first lint loads the configuration and the parser, which takes a while on a busy machine.
  beforeAll(() => findings("ui/api/example.ts", "export {};\n"), 120_000);

  it.each([
    { file: "ui/api/example.ts", code: 'import { WriteTab } from "../write/WriteTab";', flagged: FLOOR },
    {
      file: "ui/api/example.ts",
      code: 'import { ProjectWorkspace } from "../shell/ProjectWorkspace";',
      flagged: FLOOR,
    },
    { file: "ui/api/example.ts", code: 'import { useState } from "react";', flagged: PURE },
    { file: "ui/api/example.ts", code: 'import { call } from "./commandMap";', flagged: null },
    { file: "ui/api/example.ts", code: 'import { sanitizeHtml } from "../shared/sanitize";', flagged: null },
    { file: "ui/shared/normalize.ts", code: 'import { useState } from "react";', flagged: PURE },
    { file: "ui/shared/sanitize.ts", code: 'import { invoke } from "../api/bridge";', flagged: PURE },
    { file: "ui/write/textCounts.ts", code: 'import { updateScene } from "../api/scenes";', flagged: PURE },
    { file: "ui/write/textCounts.ts", code: 'import * as api from "../api";', flagged: PURE },
    { file: "ui/write/textCounts.ts", code: 'import type { Scene } from "../api/records";', flagged: null },
    { file: "ui/canvas/model/geometry.ts", code: 'import { useReactFlow } from "@xyflow/react";', flagged: PURE },
    { file: "ui/finalize/layoutModel.ts", code: 'import { createRoot } from "react-dom/client";', flagged: PURE },
    {
      file: "ui/finalize/layoutModel.ts",
      code: 'import { BookModal } from "../projects/BookModal.tsx";',
      flagged: [PURE, FLOOR],
    },
    { file: "ui/write/WriteTab.tsx", code: 'import { useState } from "react";', flagged: null },
    { file: "ui/canvas/CanvasTab.tsx", code: 'import { WriteTab } from "../write/WriteTab";', flagged: FLOOR },
    {
      file: "ui/canvas/scenes/SceneCard.tsx",
      code: 'import { sceneForm } from "../../write/sceneForm";',
      flagged: FLOOR,
    },
    { file: "ui/finalize/export/docx.ts", code: 'import { StatsTab } from "../../stats/StatsTab";', flagged: FLOOR },
    { file: "ui/settings/SettingsTab.tsx", code: 'import { App } from "../shell/App";', flagged: FLOOR },
    { file: "ui/write/WriteTab.tsx", code: 'import * as shell from "../shell";', flagged: FLOOR },
    { file: "ui/shared/Image.tsx", code: 'import { CanvasTab } from "../canvas/CanvasTab";', flagged: FLOOR },
    { file: "ui/shared/bible/traits.ts", code: 'import type { Scene } from "../../write/sceneForm";', flagged: FLOOR },
    {
      file: "ui/shared/Image.tsx",
      code: 'import { ProjectWorkspace } from "../shell/ProjectWorkspace";',
      flagged: FLOOR,
    },
    { file: "ui/api/example.ts", code: 'import { App } from "../shell";', flagged: FLOOR },
    {
      file: "ui/shared/projectStore.test.tsx",
      code: 'import { WriteTab } from "../write/WriteTab";',
      flagged: FLOOR,
    },
    { file: "ui/api/commands.test.ts", code: 'import { PlanTab } from "../canvas/PlanTab";', flagged: FLOOR },
    {
      file: "ui/canvas/CanvasTab.tsx",
      code: 'import { ConfirmDialog } from "../shared/ConfirmDialog";',
      flagged: null,
    },
    { file: "ui/canvas/scenes/SceneCard.tsx", code: 'import { call } from "../../api/commandMap";', flagged: null },
    {
      file: "ui/canvas/scenes/SceneCard.tsx",
      code: 'import { sceneRules } from "../model/sceneRules";',
      flagged: null,
    },
    { file: "ui/shell/App.tsx", code: 'import { WriteTab } from "../write/WriteTab";', flagged: null },
  ])("$file: $code", async ({ file, code, flagged }) => {
    const found = await findings(file, `${code}\nexport {};\n`);
    expect(found.sort()).toEqual([flagged ?? []].flat().sort());
  });
});
