import { act, fireEvent, render, screen } from "@testing-library/react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { uploadFile } from "../api/upload";
import { ImageUpload, MAX_IMAGE_BYTES } from "./ImageUpload";

vi.mock("../api/upload", () => ({ uploadFile: vi.fn() }));
const upload = vi.mocked(uploadFile);

function fileOf(size: number, name: string, type: string): File {
  const file = new File([], name, { type });
  Object.defineProperty(file, "size", { value: size });
  return file;
}

function renderPicker(currentUrl: string | null = null) {
  const onUploaded = vi.fn();
  render(<ImageUpload projectId="p1" currentUrl={currentUrl} onUploaded={onUploaded} />);
  return onUploaded;
}

const square = () => screen.getByRole("button", { name: "Upload image" });
const chooser = () => document.querySelector('input[type="file"]') as HTMLInputElement;

async function choose(file: File) {
  await act(async () => fireEvent.change(chooser(), { target: { files: [file] } }));
}

async function drop(file: File) {
  await act(async () => fireEvent.drop(square(), { dataTransfer: { files: [file] } }));
}

beforeEach(() => {
  upload.mockReset();
  upload.mockResolvedValue({ url: "asset://localhost/new.png", filename: "new.png", size: 1 });
});

describe("ImageUpload", () => {
  it("offers the five picture types in its chooser", () => {
    renderPicker();
    expect(chooser().accept).toBe("image/jpeg,image/png,image/webp,image/gif,image/svg+xml");
  });

  it.each([
    ["exactly 5 MB", fileOf(MAX_IMAGE_BYTES, "big.png", "image/png"), null],
    ["one byte more", fileOf(MAX_IMAGE_BYTES + 1, "big.png", "image/png"), "Image must be under 5 MB"],
    ["a text file", fileOf(10, "notes.txt", "text/plain"), "Please select an image file"],
    ["a file of no type", fileOf(10, "mystery", ""), "Please select an image file"],
  ])("a chosen file of %s", async (_label, file, message) => {
    const onUploaded = renderPicker();
    await choose(file);
    if (message) {
      expect(screen.getByText(message)).toBeTruthy();
      expect(upload).not.toHaveBeenCalled();
    } else {
      expect(upload).toHaveBeenCalledWith("p1", file);
      expect(onUploaded).toHaveBeenCalledWith("asset://localhost/new.png");
    }
  });

  it("takes a dropped picture of a type the chooser does not offer, and refuses a dropped text file", async () => {
    renderPicker();
    await drop(fileOf(10, "scan.bmp", "image/bmp"));
    expect(upload).toHaveBeenCalledTimes(1);
    await drop(fileOf(10, "notes.txt", "text/plain"));
    expect(upload).toHaveBeenCalledTimes(1);
    expect(screen.getByText("Please select an image file")).toBeTruthy();
  });

  it("shows a fixed text when the upload fails, and clears it once a file passes the checks", async () => {
    upload.mockRejectedValueOnce("forbidden path: /x");
    const onUploaded = renderPicker();
    await choose(fileOf(10, "a.png", "image/png"));
    expect(screen.getByText("Upload failed. Please try again.")).toBeTruthy();
    expect(screen.queryByText("forbidden path: /x")).toBeNull();
    expect(onUploaded).not.toHaveBeenCalled();

    await choose(fileOf(10, "b.png", "image/png"));
    expect(screen.queryByText("Upload failed. Please try again.")).toBeNull();
  });

  it("is disabled with a spinner while busy and keeps showing the owner's picture", async () => {
    let finish!: (value: { url: string; filename: string; size: number }) => void;
    upload.mockReturnValueOnce(new Promise((resolve) => (finish = resolve)));
    renderPicker("asset://localhost/old.png");
    await choose(fileOf(10, "a.png", "image/png"));
    expect((square() as HTMLButtonElement).disabled).toBe(true);
    expect(screen.getByRole("status")).toBeTruthy();

    await act(async () => finish({ url: "asset://localhost/new.png", filename: "a.png", size: 10 }));
    expect((square() as HTMLButtonElement).disabled).toBe(false);
    expect(screen.queryByRole("status")).toBeNull();
    expect(screen.getByAltText("Upload preview").getAttribute("src")).toBe("asset://localhost/old.png");
  });
});
