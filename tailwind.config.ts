import typography from "@tailwindcss/typography";
import type { Config } from "tailwindcss";

// The interface's one light theme: colour tokens added to the standard palette, the two families that
// replace the standard sans and serif stacks, and the four animations the screens name.
export default {
  content: {
    relative: true,
    files: ["./ui/index.html", "./ui/**/*.{ts,tsx}", "!./ui/**/*.test.{ts,tsx}", "!./ui/test/**"],
  },
  theme: {
    extend: {
      colors: {
        cream: "#F5F0E8",
        "warm-white": "#FAF8F4",
        charcoal: "#2D2A26",
        "warm-gray": "#8B7355",
        "soft-gray": "#B8A99A",
        blush: "#E8D5C4",
        "warm-gold": "#C17F3E",
        "light-gold": "#D4A05A",
        "pale-gold": "#E8C480",
        "midnight-teal": "#2B4C5E",
        "deep-teal": "#3A6478",
        "canvas-bg": "#FAF8F4",
        "canvas-border": "#E8D5C4",
        "node-scene-body": "#F9F5F0",
        "node-character": "#C17F3E",
        "node-character-body": "#FDF8F2",
        "node-place": "#4A9E6E",
        "node-place-body": "#F5FAF7",
      },
      fontFamily: {
        sans: ["Inter", "system-ui", "sans-serif"],
        serif: ["Lora", "Georgia", "serif"],
      },
      keyframes: {
        "fade-in": {
          "0%": { opacity: "0" },
          "100%": { opacity: "1" },
        },
        "slide-in-left": {
          "0%": { opacity: "0", transform: "translateX(-8px)" },
          "100%": { opacity: "1", transform: "translateX(0)" },
        },
        pulse: {
          "50%": { opacity: ".5" },
        },
        spin: {
          to: { transform: "rotate(360deg)" },
        },
      },
      // The quotation marks on a quote's first and last paragraph, asked of a paragraph inside a
      // quote only: in the plugin's own form the web view tested every paragraph's place among its
      // kind, so adding or removing a block of a long scene restyled all of them. Same paragraphs,
      // same marks, same weight.
      typography: {
        DEFAULT: {
          css: {
            "blockquote p:first-of-type::before": null,
            "blockquote p:last-of-type::after": null,
            "p:is(blockquote *):first-of-type::before": { content: "open-quote" },
            "p:is(blockquote *):last-of-type::after": { content: "close-quote" },
          },
        },
      },
      animation: {
        "fade-in": "fade-in 0.3s ease-out",
        "slide-in-left": "slide-in-left 0.15s ease-out",
        pulse: "pulse 2s cubic-bezier(0.4, 0, 0.6, 1) infinite",
        spin: "spin 1s linear infinite",
      },
    },
  },
  // The utilities' shared variables go only on the elements that use them: on every element of the
  // page they made each style its own, and a canvas of thousands of cards took seconds to lay out.
  experimental: { optimizeUniversalDefaults: true },
  plugins: [typography],
} satisfies Config;
