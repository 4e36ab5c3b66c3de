// Stored markup that is hard to parse the same way twice: elements the sanitiser takes out around
// blocks, text split by what it removes, preformatted text opening on line feeds, quirks of tables
// and paragraphs, plus seeded tag soup of allowed and refused elements. Used to check that reading
// the sanitiser's own tree gives what parsing its answer again gives.
import hostile from "./hostileHtml.json";

// Stored text, not a picture the interface draws: the tag is spelt apart.
const PICTURE = "img";

/** Paragraphs the parser writes out otherwise than they are stored: line feeds, bare signs, references, tags out of order. */
export const PARSER_REWRITES: readonly string[] = [
  "<p>A line\r\nfeed.</p>",
  "<p>Bare > sign.</p>",
  "<p>Named &eacute; and numeric &#233; references.</p>",
  "<p>A bare & sign.</p>",
  "<p><em>Crossed <strong>tags</em> here</strong></p>",
  "<p><em>Left open</p>",
  "<p>Closed </em>without opening</p>",
];

export const MARKUP_CASES: readonly string[] = [
  "",
  "plain text & more &lt;tags&gt; &amp; &nbsp;spaces",
  "   leading spaces\n\nthen a second piece",
  "\n\n<p>after line feeds</p>",
  "<p>one</p><p>two <em>three</em></p>",
  "<p>before<!-- a comment -->after</p>",
  "text<!-- a comment -->more text",
  `<p>a<${PICTURE} src="https://example.org/x.png">b</p>`,
  `<p>a<${PICTURE} src="data:image/png;base64,iVBORw0KGgo=" alt="m">b</p>`,
  "<p>a<font>b</font>c</p>",
  "<h1><font><h2>inner</h2></font></h1>",
  "<h1><table><tr><td><h2>in a cell</h2></td></tr></table></h1>",
  "<p>text<table><tr><td>cell</td></tr></table>after</p>",
  "<p><table><p>inside</p></table></p>",
  "<ul><li>one<table><li>two</li></table></li></ul>",
  "<pre>\nfirst line</pre>",
  "<pre>\n\nafter a blank line</pre>",
  `<pre><${PICTURE} src="x">\n\nafter a refused picture</pre>`,
  "<pre><code>\n\ncode</code></pre>",
  "<p><b><p>nested</p></b></p>",
  '<a href="https://example.org">1<div><a href="https://example.org/2">2</a></div></a>',
  '<p onclick="x()" style="color: red; position: fixed">kept text</p>',
  '<div data-callout="true" data-border-color="#b08d57"><p>callout</p></div>',
  '<p>a<sup data-footnote-id="n1" data-footnote-text="note"></sup> b</p>',
  '<div data-page-break="true" class="page-break-node"><span>Page Break</span></div>',
  "<blockquote><p>quoted</p><blockquote><p>deeper</p></blockquote></blockquote>",
  "<svg><p>in svg</p></svg><math><mi>x</mi><p>after</p></math>",
  "<template><p>templated</p></template><noscript><p>no script</p></noscript>",
  "<form><p>a<form><p>b</p></form></p></form>",
  "<select><option>o</option></select><textarea>\n<p>t</p></textarea>",
  "<!doctype html><html><head><title>t</title></head><body><p>body</p></body></html>",
  "<body><p>a</p></body><p>after body</p>",
  "<p>crlf\r\nline\rbreak</p>",
  "<p>unclosed <em>emphasis <strong>and strong</p><p>next</p>",
  "<p><em>across</p><p>paragraphs</em></p>",
  "<h1>a<h2>b</h1>c</h2>",
  "<ul><li><p>x</li><li>y</ul>after",
  "</p>stray<br></br><hr></hr>",
  "  \n</em></p>after spaces and end tags",
  "\fform feed first<p>then a paragraph</p>",
  "<blockquote><p>q</blockquote>text &amp; &lt;b&gt;",
  "<P>upper case</P><br/><p >spaced</p>",
  // The parser leaves a heading inside a heading here; written out, the inner one closes the outer.
  "<em>\n<blockquote><em><h2><hr></strong>&amp;<blockquote><h2></strong><strong><p><hr><h2></strong>",
  ...hostile.map((entry) => entry.html),
];

const PIECES = [
  "<p>",
  "</p>",
  "<em>",
  "</em>",
  "<strong>",
  "</strong>",
  "<h2>",
  "</h2>",
  "<ul><li>",
  "</li></ul>",
  "<li>",
  "<blockquote>",
  "</blockquote>",
  "<pre>\n",
  "</pre>",
  "<div>",
  "</div>",
  "<br>",
  "<hr>",
  '<a href="https://example.org">',
  "</a>",
  "<table><tr><td>",
  "</td></tr></table>",
  "<font>",
  "</font>",
  "<span style='color:#123456;position:fixed'>",
  "</span>",
  "<!-- c -->",
  `<${PICTURE} src="x">`,
  "<svg>",
  "</svg>",
  "<form>",
  "</form>",
  "<button>",
  "<section>",
  "</section>",
  "word ",
  "\n",
  "&amp;",
];

/** Pieces of markup that are tags alone, as the editor writes most scenes. */
export const BARE_PIECES = PIECES.filter((piece) => /^(?:<\/?(?:p|em|strong|h2|br|hr|blockquote)>|[^<]*)$/.test(piece));

/** `count` strings of seeded tag soup from `pieces`; the same seed gives the same strings. */
export function markupSoup(count: number, seed = 7, pieces: readonly string[] = PIECES): string[] {
  let state = seed;
  const next = () => (state = (state * 1103515245 + 12345) % 2147483648);
  const out: string[] = [];
  for (let i = 0; i < count; i += 1) {
    const length = 4 + (next() % 20);
    let html = "";
    for (let j = 0; j < length; j += 1) html += pieces[next() % pieces.length];
    out.push(html);
  }
  return out;
}
