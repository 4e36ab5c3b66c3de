import { fireEvent, render, screen } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { AiAssistantPanel } from "./AiAssistantPanel";
import { ConfirmDialog } from "./ConfirmDialog";
import { Image } from "./Image";

describe("ConfirmDialog", () => {
  it("renders nothing while closed", () => {
    const { container } = render(
      <ConfirmDialog open={false} title="Delete?" message="m" onConfirm={vi.fn()} onCancel={vi.fn()} />,
    );
    expect(container.innerHTML).toBe("");
  });

  it("asks with the default label, calls each button's handler, and closes only through its owner", () => {
    const onConfirm = vi.fn();
    const onCancel = vi.fn();
    render(
      <ConfirmDialog
        open
        title="Delete project?"
        message="This cannot be undone."
        onConfirm={onConfirm}
        onCancel={onCancel}
      />,
    );
    expect(screen.getByText("Delete project?")).toBeTruthy();
    expect(screen.getByText("This cannot be undone.")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Delete" }));
    fireEvent.click(screen.getByRole("button", { name: "Cancel" }));
    fireEvent.keyDown(document, { key: "Escape" });
    fireEvent.click(screen.getByRole("dialog").parentElement!);
    expect([onConfirm.mock.calls.length, onCancel.mock.calls.length]).toEqual([1, 1]);
    expect(screen.getByRole("dialog")).toBeTruthy();
  });

  it("uses a given confirm label", () => {
    render(<ConfirmDialog open title="t" message="m" confirmLabel="Remove" onConfirm={vi.fn()} onCancel={vi.fn()} />);
    expect(screen.getByRole("button", { name: "Remove" })).toBeTruthy();
  });
});

describe("Image", () => {
  it("passes every property on to one image element and drops unoptimized and priority", () => {
    render(
      <Image
        src="/icons/quorvel-icon-places.svg"
        alt="Places"
        width={12}
        height={12}
        className="opacity-50"
        data-kind="icon"
        unoptimized
        priority
      />,
    );
    const image = screen.getByAltText("Places");
    const attributes = Object.fromEntries(
      Array.from(image.attributes, (attribute) => [attribute.name, attribute.value]),
    );
    expect(attributes).toEqual({
      src: "/icons/quorvel-icon-places.svg",
      alt: "Places",
      width: "12",
      height: "12",
      class: "opacity-50",
      "data-kind": "icon",
    });
  });

  it.each([
    ["a remote address", "http://127.0.0.1:9/a.png"],
    ["no address", null],
  ])("draws the placeholder instead of %s", (_name, src) => {
    const { container } = render(<Image src={src} alt="Portrait" fallback={<span>N</span>} />);
    expect(container.querySelector("img")).toBeNull();
    expect(container.textContent).toBe("N");
  });
});

describe("AiAssistantPanel", () => {
  it("draws nothing and calls none of its callbacks", () => {
    const onReviewScene = vi.fn();
    const { container } = render(<AiAssistantPanel visible suggestions={[]} onReviewScene={onReviewScene} />);
    expect(container.innerHTML).toBe("");
    expect(onReviewScene).not.toHaveBeenCalled();
  });
});
