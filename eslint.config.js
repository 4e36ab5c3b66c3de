// Lint rules that hold the interface's floors, nothing about style: the command module (ui/api)
// draws no screen, pure model modules reach neither React nor the native bridge, no screen imports
// another screen or the workspace above it, and the ground (ui/shared, ui/api) imports neither.
// Other rules stay off on purpose; style is the formatter's and the reviewer's business.
import reactHooks from "eslint-plugin-react-hooks";
import tseslint from "typescript-eslint";

const SCREENS = ["shell", "write", "canvas", "finalize", "projects", "stats", "settings"];
const REACT = [
  "react",
  "react/*",
  "react-dom",
  "react-dom/*",
  "react-router-dom",
  "@tiptap/react",
  "@xyflow/react",
  "lucide-react",
];

// Pure modules: rules and models from data to data. A new pure module joins this list, or lives in
// a "model" folder or a file named *Model.ts, which the list covers.
const PURE_MODULES = [
  "ui/shared/sanitize.ts",
  "ui/shared/normalize.ts",
  "ui/shared/cssColor.ts",
  "ui/shared/newUuid.ts",
  "ui/shared/richContent.ts",
  "ui/canvas/templates/applyTemplate.ts",
  "ui/canvas/templates/mapWithLimit.ts",
  "ui/canvas/templates/storyTemplates.ts",
  "ui/canvas/templates/templateLayout.ts",
  "ui/canvas/templates/withRetry.ts",
  "ui/canvas/tour/checklistItems.ts",
  "ui/shared/bible/characterForm.ts",
  "ui/shared/bible/placeForm.ts",
  "ui/shared/bible/nameFilter.ts",
  "ui/shared/bible/relationshipName.ts",
  "ui/shared/bible/traits.ts",
  "ui/projects/genres.ts",
  "ui/stats/calendarDays.ts",
  "ui/stats/dayFigures.ts",
  "ui/stats/goalProgress.ts",
  "ui/stats/heatmapGrid.ts",
  "ui/stats/wordFormat.ts",
  "ui/write/chooseScene.ts",
  "ui/write/relativeTime.ts",
  "ui/write/sceneForm.ts",
  "ui/write/sceneHtml.ts",
  "ui/write/sceneStatus.ts",
  "ui/write/stripContentBeforeSave.ts",
  "ui/write/textCounts.ts",
  "ui/**/model/**/*.ts",
  "ui/**/*Model.ts",
];

// The floors between folders use the typed twin of the rule, so they add to the rules above instead
// of replacing them where a file falls under both.
const SCREEN_FOLDERS = SCREENS.filter((area) => area !== "shell");
function floorRule(message, areas) {
  return ["error", { patterns: [{ regex: `^(\\.\\./)+(${areas.join("|")})(/|$)`, message }] }];
}
const FLOORS = [
  ...SCREEN_FOLDERS.map((screen) => ({
    files: [`ui/${screen}/**/*.{ts,tsx}`],
    rules: {
      "@typescript-eslint/no-restricted-imports": floorRule(
        "A screen imports no other screen and not the workspace: what two screens share moves down to ui/shared or ui/api.",
        SCREENS.filter((area) => area !== screen),
      ),
    },
  })),
  {
    files: ["ui/shared/**/*.{ts,tsx}", "ui/api/**/*.{ts,tsx}"],
    rules: {
      "@typescript-eslint/no-restricted-imports": floorRule(
        "ui/shared and ui/api are the ground: they import no screen and not the workspace.",
        SCREENS,
      ),
    },
  },
];

export default tseslint.config(
  { ignores: ["dist/**", "build/**", "node_modules/**", "tests/**", "bench/**"] },
  {
    files: ["ui/**/*.{ts,tsx,js,mjs}"],
    languageOptions: { parser: tseslint.parser },
    plugins: { "@typescript-eslint": tseslint.plugin, "react-hooks": reactHooks },
    linterOptions: { reportUnusedDisableDirectives: "error" },
    // The plugin's React Compiler rules (refs, set-state-in-effect, immutability, globals,
    // preserve-manual-memoization) stay off: the interface is not compiled by the React Compiler,
    // so they would ask for rewrites that change nothing it runs.
    rules: { "react-hooks/rules-of-hooks": "error", "react-hooks/exhaustive-deps": "error" },
  },
  {
    // Typed linting for the one rule that needs types: a promise nobody awaits or catches loses its
    // failure, which is how a save could fail without the author hearing of it.
    files: ["ui/**/*.{ts,tsx}"],
    languageOptions: { parserOptions: { projectService: true, tsconfigRootDir: import.meta.dirname } },
    rules: { "@typescript-eslint/no-floating-promises": "error" },
  },
  ...FLOORS,
  {
    files: ["ui/api/**/*.{ts,tsx}"],
    ignores: ["ui/api/**/*.test.{ts,tsx}"],
    rules: {
      "no-restricted-imports": [
        "error",
        {
          paths: REACT.filter((name) => !name.includes("*")).map((name) => ({
            name,
            message: "ui/api draws nothing: no React here.",
          })),
          patterns: [{ group: ["react/*", "react-dom/*"], message: "ui/api draws nothing: no React here." }],
        },
      ],
    },
  },
  {
    files: PURE_MODULES,
    rules: {
      "no-restricted-imports": [
        "error",
        {
          paths: REACT.filter((name) => !name.includes("*")).map((name) => ({
            name,
            message: "A pure module imports no React.",
          })),
          patterns: [
            { group: ["react/*", "react-dom/*"], message: "A pure module imports no React." },
            {
              group: ["**/api/*", "!**/api/records", "!**/api/fields", "**/bridge"],
              message: "A pure module reaches no native command: it may use the record types only.",
            },
            {
              regex: "(^|/)api/?$",
              message: "A pure module reaches no native command: it may use the record types only.",
            },
            {
              group: SCREENS.filter((area) => area !== "shell").map((area) => `**/${area}/*.tsx`),
              message: "A pure module imports no component.",
            },
          ],
        },
      ],
    },
  },
);
