// @vitest-environment node
// The prose styles the editor's text is drawn with, compiled from the committed configuration: a
// quote's first and last paragraphs get their quotation marks by a rule that asks a paragraph's
// place among its kind only once it is known to be inside a quote (asked of every paragraph, the
// web view restyles every block of a long scene whenever one is added or removed).
import postcss from "postcss";
import tailwindcss from "tailwindcss";
import { beforeAll, describe, expect, it } from "vitest";
import config from "../../tailwind.config";

let css = "";
const declarations = new Map<string, string[]>();

beforeAll(async () => {
  const compiled = await postcss([
    tailwindcss({
      ...config,
      content: [{ raw: '<div class="prose prose-sm sm:prose-base"></div>', extension: "html" }],
    }),
  ]).process("@tailwind components;", { from: undefined });
  css = compiled.css;
  compiled.root.walkRules((rule) => {
    const found: string[] = [];
    rule.walkDecls((declaration) => {
      found.push(`${declaration.prop}: ${declaration.value}`);
    });
    for (const selector of rule.selectors)
      declarations.set(selector, [...(declarations.get(selector) ?? []), ...found]);
  });
});

const NOT_PROSE = ':not(:where([class~="not-prose"],[class~="not-prose"] *))';

describe("quotation marks of the prose styles", () => {
  it.each([
    {
      selector: `.prose :where(p:is(blockquote *):first-of-type)${NOT_PROSE}::before`,
      expected: ["content: open-quote"],
    },
    {
      selector: `.prose :where(p:is(blockquote *):last-of-type)${NOT_PROSE}::after`,
      expected: ["content: close-quote"],
    },
  ])("$selector draws $expected", ({ selector, expected }) => {
    expect(declarations.get(selector)).toEqual(expected);
  });

  it("asks no paragraph's place among its kind before it is known to be inside a quote", () => {
    const asked = [...declarations.keys()].filter(
      (selector) => /-of-type/.test(selector) && !/p:is\(blockquote \*\):(first|last)-of-type/.test(selector),
    );
    expect(asked).toEqual([]);
  });

  it("still sets the quote's own style", () => {
    expect(css).toMatch(/\.prose :where\(blockquote\)[^{]*\{[^}]*quotes:/);
  });
});
