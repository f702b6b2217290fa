import { Separator as SeparatorPrimitive } from '@base-ui/react/separator';
import { joinClassNames, type WithClassName } from './join-class-names';

export function Separator({ className, orientation = 'horizontal', ...props }: WithClassName<SeparatorPrimitive.Props>) {
  return (
    <SeparatorPrimitive
      orientation={orientation}
      className={joinClassNames(
        'shrink-0 bg-border data-[orientation=horizontal]:h-px data-[orientation=horizontal]:w-full data-[orientation=vertical]:h-full data-[orientation=vertical]:w-px',
        className,
      )}
      {...props}
    />
  );
}
