import { render } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { buildEbookScreens } from "./ebookScreens";
import { mergeLayoutWithDefaults } from "./layout";
import { paginateBook } from "./pagination";
import { SpreadPage } from "./SpreadPage";

const HOSTILE =
  '<p>Before<script>window.ran = 1</script><img src="x" onerror="window.ran = 2"></p>' +
  '<p onclick="window.ran = 3"><a href="javascript:window.ran = 4">link</a> <a href=" JaVaScRiPt:x">other</a></p>' +
  '<svg><script>window.ran = 5</script></svg><iframe src="javascript:window.ran = 6"></iframe>' +
  '<div style="position:fixed;inset:0;background:url(javascript:x)">cover</div>' +
  "a < b plain";

function executable(root: ParentNode): string[] {
  const found: string[] = [];
  for (const element of root.querySelectorAll("*")) {
    if (["SCRIPT", "IFRAME", "OBJECT", "EMBED"].includes(element.tagName)) found.push(element.tagName);
    for (const attribute of element.attributes) {
      if (/^on/i.test(attribute.name)) found.push(attribute.name);
      if (/javascript:|url\(/i.test(attribute.value)) found.push(`${attribute.name}=${attribute.value}`);
      if (attribute.name === "style" && /position:\s*fixed/i.test(attribute.value)) found.push(attribute.value);
    }
  }
  return found;
}

describe("a hostile scene", { timeout: 30_000 }, () => {
  it("leaves nothing executable in any printed page or e-book screen", async () => {
    const book = {
      chapters: [
        {
          id: "c1",
          title: "<img src=x onerror=alert(1)>",
          image_url: null,
          scenes: [{ content: HOSTILE }, { content: HOSTILE }],
        },
      ],
    };
    for (const members of [{}, { chapterHeaderOwnPage: false, showDropCap: true }]) {
      const layout = mergeLayoutWithDefaults(members);
      const { pages } = await paginateBook(book, layout, new AbortController().signal, "<b onclick=x>T</b>");
      expect(pages.some((page) => page.type === "content")).toBe(true);
      const holder = document.createElement("div");
      holder.innerHTML = pages.map((page) => page.htmlContent ?? "").join("");
      expect(executable(holder)).toEqual([]);
      const shown = render(
        <div>
          {pages.map((page) => (
            <SpreadPage
              key={page.pageNumber}
              page={page}
              layout={layout}
              width={576}
              height={864}
              isLeft={page.pageNumber % 2 === 0}
            />
          ))}
        </div>,
      );
      expect(executable(shown.container)).toEqual([]);
      expect(shown.container.textContent).toContain("a < b plain");
      shown.unmount();
      const screens = document.createElement("div");
      screens.innerHTML = buildEbookScreens(pages, layout, "T")
        .map((screen) => screen.html)
        .join("");
      expect(executable(screens)).toEqual([]);
    }
    expect((window as unknown as { ran?: number }).ran).toBeUndefined();
  });
});
