// @vitest-environment node
// The lint configuration holds the floors: each case is one import in one place, linted with the
// committed configuration as the test command lints the tree.
import { ESLint } from "eslint";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { beforeAll, describe, expect, it } from "vitest";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const eslint = new ESLint({ cwd: root });

async function findings(file: string, code: string): Promise<string[]> {
  const [result] = await eslint.lintText(code, { filePath: `${root}/${file}` });
  return result.messages.map((message) => message.ruleId ?? message.message);
}

describe("import floors", () => {
  // The first lint loads the configuration and the parser, which takes a while on a busy machine.
  beforeAll(() => findings("ui/api/example.ts", "export {};\n"), 120_000);

  it.each([
    { file: "ui/api/example.ts", code: 'import { WriteTab } from "../write/WriteTab";', flagged: true },
    { file: "ui/api/example.ts", code: 'import { ProjectWorkspace } from "../shell/ProjectWorkspace";', flagged: true },
    { file: "ui/api/example.ts", code: 'import { useState } from "react";', flagged: true },
    { file: "ui/api/example.ts", code: 'import { call } from "./commandMap";', flagged: false },
    { file: "ui/api/example.ts", code: 'import { sanitizeHtml } from "../shared/sanitize";', flagged: false },
    { file: "ui/shared/normalize.ts", code: 'import { useState } from "react";', flagged: true },
    { file: "ui/shared/sanitize.ts", code: 'import { invoke } from "../api/bridge";', flagged: true },
    { file: "ui/write/textCounts.ts", code: 'import { updateScene } from "../api/scenes";', flagged: true },
    { file: "ui/write/textCounts.ts", code: 'import * as api from "../api";', flagged: true },
    { file: "ui/write/textCounts.ts", code: 'import type { Scene } from "../api/records";', flagged: false },
    { file: "ui/canvas/model/geometry.ts", code: 'import { useCanvasData } from "@xyflow/react";', flagged: true },
    { file: "ui/finalize/layoutModel.ts", code: 'import { createRoot } from "react-dom/client";', flagged: true },
    {
      file: "ui/finalize/layoutModel.ts",
      code: 'import { BookModal } from "../projects/BookModal.tsx";',
      flagged: true,
    },
    { file: "ui/write/WriteTab.tsx", code: 'import { useState } from "react";', flagged: false },
  ])("$file: $code", async ({ file, code, flagged }) => {
    const found = await findings(file, `${code}\nexport {};\n`);
    expect(found).toEqual(flagged ? ["no-restricted-imports"] : []);
  });
});
