import { joinClassNames } from '../controls/join-class-names';
import { frameTexts } from './frame-texts';

// Kept in step with public/logo.svg, the same artwork as a file.
export const logoViewBox = '0 0 773.88 219.83';
export const logoSymbolPaths = [
  'M98 206C58 162 28 100 42 18C94 58 112 128 98 206Z',
  'M122 206C162 162 192 100 178 18C126 58 108 128 122 206Z',
];
export const logoWordMarkStrokes =
  'M328 133L372 177M390 78V136A30 30 0 0 0 450 136V78M450 78V168M482 82V168M514 32V168M546 32V168M692 168V78M692 108A30 30 0 0 1 752 108V168';

export function ProductLogo({ className, symbolOnly = false }: { className?: string; symbolOnly?: boolean }) {
  return (
    <svg
      viewBox={logoViewBox}
      role="img"
      aria-label={frameTexts.productName}
      className={joinClassNames('h-9.5 w-auto min-w-25', className)}
    >
      <g fill="currentColor">
        {logoSymbolPaths.map((d) => (
          <path key={d} d={d} />
        ))}
      </g>
      {!symbolOnly && (
        <g data-part="word-mark">
          <g fill="none" stroke="currentColor" strokeWidth={20} strokeLinecap="round" strokeLinejoin="round">
            <circle cx={300} cy={105} r={60} />
            <circle cx={617} cy={123} r={45} />
            <path d={logoWordMarkStrokes} />
          </g>
          <circle cx={482} cy={47} r={12} fill="currentColor" />
        </g>
      )}
    </svg>
  );
}
