import type { ComponentProps, CSSProperties } from 'react';
import { joinClassNames } from './join-class-names';

/** An icon's drawing as lucide-react ships it: elements of a 24-unit square, stroked in the text colour. */
export interface IconData {
  node: readonly (readonly [string, Readonly<Record<string, string | number>>])[];
}

const escapeAttribute = (value: string | number) => String(value).replaceAll('&', '&amp;').replaceAll('"', '&quot;').replaceAll('<', '&lt;');

function svgOf({ node }: IconData): string {
  const parts = node.map(
    ([tag, attributes]) =>
      `<${tag} ${Object.entries(attributes)
        .filter(([name]) => name !== 'key')
        .map(([name, value]) => `${name}="${escapeAttribute(value)}"`)
        .join(' ')}/>`,
  );
  return `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="none" stroke="black" stroke-width="2" stroke-linecap="round" stroke-linejoin="round">${parts.join('')}</svg>`;
}

export type MaskIcon = (props: ComponentProps<'span'>) => React.JSX.Element;

/**
 * The icon as one element whose shape is a mask over the text colour. Lists draw hundreds of
 * icons at a time, and one element costs the engine far less to build, style and lay out than
 * an inline SVG tree. Sized like lucide's icons in buttons (1rem) unless a size class is given.
 */
export function maskIcon(name: string, data: IconData): MaskIcon {
  const image = `url("data:image/svg+xml,${encodeURIComponent(svgOf(data))}")`;
  const style: CSSProperties = { maskImage: image, maskSize: '100% 100%', maskRepeat: 'no-repeat' };
  function Icon({ className, ...props }: ComponentProps<'span'>) {
    return (
      <span
        aria-hidden="true"
        data-icon={name}
        className={joinClassNames('inline-block size-4 shrink-0 bg-current', className)}
        style={style}
        {...props}
      />
    );
  }
  Icon.displayName = `MaskIcon(${name})`;
  return Icon;
}
