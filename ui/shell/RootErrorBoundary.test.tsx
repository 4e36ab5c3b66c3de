import { fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { RootErrorBoundary } from "./RootErrorBoundary";

let failuresLeft = 0;
let thrown: unknown = new Error("boom");

function Page() {
  const [createdAt] = useState(() => Math.random());
  if (failuresLeft > 0) {
    failuresLeft -= 1;
    throw thrown;
  }
  return <p data-testid="page">{createdAt}</p>;
}

beforeEach(() => {
  vi.spyOn(console, "error").mockImplementation(() => undefined);
  thrown = new Error("boom");
});

describe("RootErrorBoundary", () => {
  it("replaces a failing page with the error screen and its message", () => {
    failuresLeft = 2; // the framework retries a failed render once before giving up
    render(
      <RootErrorBoundary>
        <Page />
      </RootErrorBoundary>,
    );
    expect(screen.getByRole("heading").textContent).toBe("Something went wrong");
    expect(screen.getByText("boom")).toBeTruthy();
    expect(screen.queryByTestId("page")).toBeNull();
  });

  it("shows an empty message box for an error without a message", () => {
    thrown = "a bare string";
    failuresLeft = 2;
    const { container } = render(
      <RootErrorBoundary>
        <Page />
      </RootErrorBoundary>,
    );
    expect(container.querySelector("p")!.textContent).toBe("");
    expect(screen.getByRole("button", { name: "Try Again" })).toBeTruthy();
  });

  it("Try Again mounts the page afresh", () => {
    failuresLeft = 2;
    render(
      <RootErrorBoundary>
        <Page />
      </RootErrorBoundary>,
    );
    fireEvent.click(screen.getByRole("button", { name: "Try Again" }));
    expect(screen.getByTestId("page")).toBeTruthy();
  });

  it("brings the error screen back when the page fails again", () => {
    failuresLeft = Number.POSITIVE_INFINITY;
    render(
      <RootErrorBoundary>
        <Page />
      </RootErrorBoundary>,
    );
    fireEvent.click(screen.getByRole("button", { name: "Try Again" }));
    expect(screen.getByRole("heading").textContent).toBe("Something went wrong");
    expect(screen.queryByTestId("page")).toBeNull();
    failuresLeft = 0;
  });
});
