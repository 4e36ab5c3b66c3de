// Lint rules that hold the interface's floors, nothing about style: the command module (ui/api)
// draws no screen, and pure model modules reach neither React nor the native bridge. Other rules
// stay off on purpose; style is the formatter's and the reviewer's business.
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

export default tseslint.config(
  { ignores: ["dist/**", "build/**", "node_modules/**", "tests/**", "bench/**"] },
  {
    files: ["ui/**/*.{ts,tsx,js,mjs}"],
    languageOptions: { parser: tseslint.parser },
    linterOptions: { reportUnusedDisableDirectives: "error" },
  },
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
          patterns: [
            {
              group: SCREENS.map((area) => `../${area}/*`),
              message: "ui/api imports no screen: screens import the command module, not the other way.",
            },
            { group: ["react/*", "react-dom/*"], message: "ui/api draws nothing: no React here." },
          ],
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
